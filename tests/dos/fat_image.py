"""A FAT disk image the emulator mounts, written and read with mtools: files go in one at a
time, so their directory entries stand in the order they were written, each with its
chosen stamp (read as UTC, as the emulator's clock is) and attributes; results are read
back from the image after the emulator has ended. Names are upper-cased, as DOS writes
them, so that mtools adds no long-name entries."""

import os
import pathlib
import subprocess
import tempfile


class FatImage:
    def __init__(self, path):
        self.path = pathlib.Path(path)

    def _run(self, *command, stamp=None, capture=False):
        env = dict(os.environ, MTOOLS_SKIP_CHECK="1", TZ="UTC0")
        if stamp is not None:
            env["SOURCE_DATE_EPOCH"] = str(stamp)  # the stamp of folders mtools makes
        return subprocess.run([command[0], "-i", str(self.path), *command[1:]], env=env,
                              capture_output=True, check=not capture)

    def format(self, kilobytes, label, root_sectors, boot_sector=None, cluster_sectors=None):
        """A fresh floppy of that size whose root folder takes root_sectors (16 entries each),
        with the boot sector given (its code; mformat writes the disk's own figures into it)
        and clusters of cluster_sectors sectors (mformat's choice for the size when None)."""
        self.path.unlink(missing_ok=True)
        boot = ["-B", str(boot_sector)] if boot_sector else []
        cluster = ["-c", str(cluster_sectors)] if cluster_sectors else []
        self._run("mformat", "-C", "-f", str(kilobytes), "-r", str(root_sectors), *cluster, "-v", label, *boot,
                  "::")

    def make_folder(self, path, stamp=None):
        self._run("mmd", "::" + path.upper(), stamp=stamp)

    def has_folder(self, path):
        return self._run("mdir", "-b", "::" + path.upper(), capture=True).returncode == 0

    def write(self, path, data, stamp):
        """Writes data as the file at path (folders separated by "/"), stamped stamp."""
        with tempfile.TemporaryDirectory() as staging:
            staged = pathlib.Path(staging) / "file"
            staged.write_bytes(data)
            os.utime(staged, (stamp, stamp))
            self._run("mcopy", "-m", "-o", str(staged), "::" + path.upper())

    def write_many(self, folder, files):
        """Writes the files [(name, data, stamp)] into folder (which must exist) with one
        mtools call, their entries in the order given."""
        with tempfile.TemporaryDirectory() as staging:
            staged = []
            for name, data, stamp in files:
                path = pathlib.Path(staging) / name.upper()
                path.write_bytes(data)
                os.utime(path, (stamp, stamp))
                staged.append(str(path))
            self._run("mcopy", "-m", "-o", *staged, "::" + folder.upper() + "/")

    def set_attributes(self, path, *flags):
        """Sets attributes with mattrib's flags, such as "+h" or "+s"."""
        self._run("mattrib", *flags, "::" + path.upper())

    def delete(self, path):
        """Removes the file at path, if it is there."""
        self._run("mdel", "::" + path.upper(), capture=True)

    def read(self, path):
        """The bytes of the file at path, or None when there is no such file."""
        result = self._run("mtype", "::" + path, capture=True)
        return result.stdout if result.returncode == 0 else None
