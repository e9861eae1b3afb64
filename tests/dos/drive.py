"""The drives the emulator runs on. C: is a host folder that DOSBox mounts, holding RUN.BAT,
which does the runs of one emulator start on the run drive: C: itself, or a FAT disk image
mounted as A:. The run drive holds VEXIL.COM and the harness at its root, one folder per
case (or per example) holding its files, one control file per run in CTL for the harness,
and the harness's result files in OUT."""

import os
import pathlib
import re

from case_reader import DEFAULT_STAMP
from fat_image import FatImage
from fixture_copies import CaseError, check_one_name_each, find_ignoring_case, fixture_bytes

TAIL_LIMIT = 126
DOS_NAME = re.compile(r"[A-Za-z0-9_$~!#%&@^()'{}-]{1,8}(\.[A-Za-z0-9_$~!#%&@^()'{}-]{1,3})?")
FIXTURE_PROGRAMS = {"program": "SHOWTAIL.COM", "fcb-program": "SHOWTAIL.COM",
                    "processor": "STANDIN.COM", "toucher": "TOUCHER.COM", "memory-probe": "BLOCKSZ.COM",
                    "breaker": "BREAKER.COM"}
# A 2.88 MB floppy with 512 root entries holds a folder for every case at its root.
DISK_KILOBYTES, DISK_ROOT_SECTORS = 2880, 32
# The command processor the cases name: DOSBox's own.
DOSBOX_PROCESSOR = "Z:\\COMMAND.COM"


def dos_path(path):
    return path.replace("/", "\\")


def check_dos_names(paths):
    for path in paths:
        for part in path.split("/"):
            if not DOS_NAME.fullmatch(part):
                raise CaseError(f"{path}: {part} is no 8.3 name; mark the case for the other platforms")
    check_one_name_each(paths, "DOS")


class HostFolder:
    """C: itself as the run drive: files go into the host folder, which DOSBox lists sorted
    by name."""

    mount = []
    boots = False

    def __init__(self, root):
        self.root = root

    def make_folder(self, path, stamp):
        (self.root / path).mkdir(parents=True, exist_ok=True)

    def write(self, path, data, stamp, attributes=(), nanoseconds=0):
        # No attributes come here: a case with a hidden or system file runs on the disk only.
        target = self.root / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        os.utime(target, ns=(stamp * 10**9 + nanoseconds,) * 2)

    def find(self, path):
        """The host path of a file, matching names without regard to case as DOS does."""
        return find_ignoring_case(self.root, path)

    def read(self, path):
        place = self.find(path)
        return place.read_bytes() if place else None


class DiskImage:
    """A FAT image on C: as the run drive A:. mtools writes every file before the emulator
    starts, in the order asked, and reads the results after it has ended. With a boot
    sector it is a boot floppy that the emulator boots in place of its own DOS, and RUN.BAT
    stands on it (boots)."""

    def __init__(self, root, name, image=None, boot_sector=None, cluster_sectors=None):
        """A fresh image named name (of clusters of cluster_sectors when given), or a copy of
        the image given."""
        self.image = FatImage(root / name)
        self.copied = bool(image)
        if image:
            self.image.path.write_bytes(pathlib.Path(image).read_bytes())
        else:
            self.image.format(DISK_KILOBYTES, "CASES", DISK_ROOT_SECTORS, boot_sector, cluster_sectors)
        self.boots = bool(boot_sector)
        self.mount = [] if self.boots else [f"imgmount a C:\\{name} -t floppy", "a:"]
        self.folders = set()  # the folders made so far

    def make_folder(self, path, stamp):
        """Makes the folder and each folder above it that is not there yet, stamped stamp."""
        parts = path.split("/")
        for n in range(1, len(parts) + 1):
            folder = "/".join(parts[:n]).upper()
            if folder not in self.folders:
                if not (self.copied and self.image.has_folder(folder)):
                    self.image.make_folder(folder, stamp)
                self.folders.add(folder)

    def write(self, path, data, stamp, attributes=(), nanoseconds=0):
        # FAT keeps two seconds: the whole seconds of a stamp give the same as all of it.
        if "/" in path:
            self.make_folder(path.rsplit("/", 1)[0], stamp)
        self.image.write(path, data, stamp)
        if attributes:
            self.image.set_attributes(path, *(f"+{a[0]}" for a in attributes))  # +h, +s

    def read(self, path):
        return self.image.read(path)

    def delete(self, path):
        self.image.delete(path)


class Drive:
    def __init__(self, root, testkit, store=None, vexil=None, processor=DOSBOX_PROCESSOR, counting=None):
        """C: in the new folder root, the run drive store (C: itself when none is given),
        holding a copy of vexil unless it holds VEXIL.COM already, and of counting
        (VEXCALLS.COM) when given; processor is the path of the command processor that the
        runs' COMSPEC=Z:\\COMMAND.COM stands for."""
        self.root = pathlib.Path(root)
        self.root.mkdir(parents=True)
        self.store = store(self.root) if store else HostFolder(self.root)
        self.testkit = pathlib.Path(testkit)
        for folder in ("CTL", "OUT"):
            self.store.make_folder(folder, DEFAULT_STAMP)
        if vexil:
            self.store.write("VEXIL.COM", pathlib.Path(vexil).read_bytes(), DEFAULT_STAMP)
        if counting:
            self.store.write("VEXCALLS.COM", pathlib.Path(counting).read_bytes(), DEFAULT_STAMP)
        self.store.write("HARNESS.COM", (self.testkit / "HARNESS.COM").read_bytes(), DEFAULT_STAMP)
        self.batch = []
        # The runs' command processor: the emulator's own, or that of the DOS it boots.
        self.processor = processor

    def add_run(self, key, args, env, folder=None, memory=None, program="VEXIL.COM"):
        """Has RUN.BAT run VEXIL.COM (or the program of the root given) in folder KEY (or the
        one given) with the arguments and exactly env, and with only memory paragraphs when
        that is given; the results go to OUT under KEY."""
        folder = folder or key
        tail = (" " + " ".join(args)) if args else ""
        if len(tail) > TAIL_LIMIT:
            raise CaseError(f"the arguments make a tail of {len(tail)} characters, more than DOS holds")
        self.store.make_folder(folder, DEFAULT_STAMP)
        lines = ["\\" + program, tail] + [s.replace(DOSBOX_PROCESSOR, self.processor) for s in env]
        self.store.write(f"CTL/{key}.TXT", "\n".join(lines).encode("latin-1") + b"\n", DEFAULT_STAMP)
        self.batch += [f"cd \\{dos_path(folder)}", f"\\HARNESS.COM {key}" + (f" {memory}" if memory else "")]

    def add_case(self, key, case):
        check_dos_names([f.path for f in case.fixtures] + [path for path, _ in case.expect_files])
        self.store.make_folder(key, DEFAULT_STAMP)
        for fixture in case.fixtures:
            data = fixture_bytes(fixture, self.program_of)
            self.store.write(f"{key}/{fixture.path}", data, fixture.stamp, fixture.attributes, fixture.nanoseconds)
        # A case made from VEXIL.COM's limits may give it less memory than there is.
        self.add_run(key, case.args, case.env, memory=getattr(case, "memory", None),
                     program=getattr(case, "program", None) or "VEXIL.COM")

    def program_of(self, fixture):
        if fixture.kind == "toucher":
            setting = dos_path(fixture.target)
        else:
            setting = str(fixture.code) + (" fcb" if fixture.kind == "fcb-program" else "")
        return self.testkit / FIXTURE_PROGRAMS[fixture.kind], setting

    def write_batch(self):
        """Writes RUN.BAT for the runs added since the last one, and clears the way for the
        next emulator start: its own runs, and no DONE.TXT of an earlier start."""
        home = "a:" if self.boots else "c:"
        lines = ["@echo off"] + self.store.mount + self.batch + [home, "cd \\", f"echo done>{home}\\DONE.TXT"]
        batch = "\r\n".join(lines).encode("latin-1") + b"\r\n"
        self.batch = []
        if self.boots:
            self.store.write("RUN.BAT", batch, DEFAULT_STAMP)
            self.store.delete("DONE.TXT")
        else:
            (self.root / "RUN.BAT").write_bytes(batch)
            (self.root / "DONE.TXT").unlink(missing_ok=True)

    @property
    def boots(self):
        """Whether the run drive is a boot floppy that the emulator boots."""
        return self.store.boots

    def finished(self):
        if self.boots:
            return self.store.read("DONE.TXT") is not None
        return (self.root / "DONE.TXT").exists()

    def result(self, key):
        """(stdout, stderr, launch status) of a run, or None when the harness left no status."""
        out, err, status = (self.store.read(f"OUT/{key}.{ext}") for ext in ("OUT", "ERR", "XIT"))
        try:
            return (out, err, int(status)) if out is not None and err is not None else None
        except (TypeError, ValueError):
            return None

    def read_file(self, folder, path):
        """The bytes of a file of the folder, its name matched without regard to case as DOS
        does, or None."""
        return self.store.read(f"{folder}/{path}")
