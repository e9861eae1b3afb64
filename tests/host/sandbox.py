"""One fresh temporary folder per run of the host build, removed afterwards, and the run
itself. VEXIL runs in its "case" subfolder with exactly the given arguments and environment
and standard input from /dev/null; the files that catch its output lie beside that folder,
where no directory search of the run can see them."""

import os
import pathlib
import shutil
import signal
import subprocess
import tempfile

SAFETY_LIMIT_SECONDS = 20
ENCODING = "latin-1"  # test texts are bytes; this keeps each byte as it stands


class Sandbox:
    def __init__(self, vexil):
        self.vexil = vexil
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="vexil-e2e-"))
        self.folder = self.root / "case"
        self.folder.mkdir()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.root, ignore_errors=True)

    def write(self, path, data, stamp, mode=0o644, nanoseconds=0):
        """Writes a file below the case folder, making its folders, with this mode and stamp
        (seconds since the epoch and nanoseconds past them); the stamp is set on the file
        just written, never waited for."""
        place = self.folder / path
        place.parent.mkdir(parents=True, exist_ok=True)
        place.write_bytes(data)
        place.chmod(mode)  # the umask may have taken bits away
        os.utime(place, ns=(stamp * 10**9 + nanoseconds,) * 2)

    def read(self, path):
        """The bytes of a file below the case folder, or None when there is none."""
        place = self.folder / path
        return place.read_bytes() if place.is_file() else None

    def private(self, name):
        """A path beside the case folder, for a file the runner itself owns."""
        return self.root / name

    def run(self, args, env, preexec=None):
        """(stdout, stderr, exit code) of VEXIL run with these str arguments and environment
        (a dict of bytes), or (stdout, stderr, problem text) when it did not exit by itself;
        preexec, when given, runs in the child before VEXIL starts. VEXIL runs in a process
        group of its own, so that a run past the safety limit is ended together with the
        programs it started, and nothing else."""
        out, err = self.private("stdout"), self.private("stderr")
        argv = [self.vexil] + [arg.encode(ENCODING) for arg in args]
        with open(out, "wb") as out_file, open(err, "wb") as err_file:
            child = subprocess.Popen(argv, cwd=self.folder, env=env, stdin=subprocess.DEVNULL,
                                     stdout=out_file, stderr=err_file, start_new_session=True,
                                     preexec_fn=preexec)
            try:
                status = child.wait(SAFETY_LIMIT_SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
                status = f"still running after {SAFETY_LIMIT_SECONDS} s; killed"
        if isinstance(status, int) and status < 0:
            status = f"ended by signal {signal.Signals(-status).name}"
        return out.read_bytes(), err.read_bytes(), status

    def shell(self, line):
        """The exit status of a shell line run in the case folder, for plumbing that run does
        not do (pipes, closed handles); VEXIL is "$V"."""
        env = dict(os.environ, V=self.vexil)
        return subprocess.run(["/bin/sh", "-c", line], cwd=self.folder, env=env).returncode
