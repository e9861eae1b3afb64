"""The emulator's C: drive: VEXIL.COM and the harness at the root, one folder per case (or
per example) holding its files, one control file per run in CTL for the harness, the
harness's result files in OUT, and RUN.BAT, which does the runs of one emulator start."""

import os
import pathlib
import re
import shutil

MARKER = b"VEXIL-FIXTURE:"
SETTING_SIZE = 80 - len(MARKER)
TAIL_LIMIT = 126
DOS_NAME = re.compile(r"[A-Za-z0-9_$~!#%&@^()'{}-]{1,8}(\.[A-Za-z0-9_$~!#%&@^()'{}-]{1,3})?")
FIXTURE_PROGRAMS = {"program": "SHOWTAIL.COM", "fcb-program": "SHOWTAIL.COM",
                    "processor": "STANDIN.COM", "toucher": "TOUCHER.COM"}


class CaseError(Exception):
    """The case cannot be shown on DOS as it stands."""


def dos_path(path):
    return path.replace("/", "\\")


def patched(program, setting):
    """A copy of a fixture program with its setting written after the marker."""
    at = program.find(MARKER)
    value = setting.encode("latin-1") + b"\0"
    if at < 0 or len(value) > SETTING_SIZE:
        raise CaseError(f"setting {setting!r} does not fit the fixture program")
    start = at + len(MARKER)
    return program[:start] + value + program[start + len(value):]


def check_dos_names(paths):
    folded = {}
    for path in paths:
        for part in path.split("/"):
            if not DOS_NAME.fullmatch(part):
                raise CaseError(f"{path}: {part} is no 8.3 name; mark the case only host")
        key = path.upper()
        if key in folded and folded[key] != path:
            raise CaseError(f"{path} and {folded[key]} are one name on DOS; mark the case only host")
        folded[key] = path


class Drive:
    def __init__(self, root, vexil, testkit):
        self.root = pathlib.Path(root)
        for folder in ("CTL", "OUT"):
            (self.root / folder).mkdir(parents=True)
        shutil.copy(vexil, self.root / "VEXIL.COM")
        shutil.copy(pathlib.Path(testkit) / "HARNESS.COM", self.root / "HARNESS.COM")
        self.testkit = pathlib.Path(testkit)
        self.batch = ["@echo off"]

    def add_run(self, key, args, env, folder=None):
        """Has RUN.BAT run VEXIL.COM in folder KEY (or the one given) with the arguments and
        exactly env; the results go to OUT under KEY."""
        folder = folder or key
        tail = (" " + " ".join(args)) if args else ""
        if len(tail) > TAIL_LIMIT:
            raise CaseError(f"the arguments make a tail of {len(tail)} characters, more than DOS holds")
        (self.root / folder).mkdir(exist_ok=True)
        lines = ["\\VEXIL.COM", tail] + env
        (self.root / "CTL" / f"{key}.TXT").write_bytes("\n".join(lines).encode("latin-1") + b"\n")
        self.batch += [f"cd \\{folder}", f"\\HARNESS.COM {key}"]

    def add_case(self, key, case):
        check_dos_names([f.path for f in case.fixtures] + [path for path, _ in case.expect_files])
        folder = self.root / key
        folder.mkdir()
        for fixture in case.fixtures:
            target = folder / fixture.path
            target.parent.mkdir(parents=True, exist_ok=True)
            if fixture.kind == "file":
                target.write_bytes(fixture.content)
            else:
                if fixture.kind == "toucher":
                    setting = dos_path(fixture.target)
                else:
                    setting = str(fixture.code) + (" fcb" if fixture.kind == "fcb-program" else "")
                program = (self.testkit / FIXTURE_PROGRAMS[fixture.kind]).read_bytes()
                target.write_bytes(patched(program, setting))
            os.utime(target, (fixture.stamp, fixture.stamp))
        self.add_run(key, case.args, case.env)

    def write_batch(self):
        """Writes RUN.BAT for the runs added since the last one, and clears the way for the
        next emulator start: its own runs, and no DONE.TXT of an earlier start."""
        self.batch += ["cd \\", "echo done>\\OUT\\DONE.TXT"]
        (self.root / "RUN.BAT").write_bytes("\r\n".join(self.batch).encode("latin-1") + b"\r\n")
        self.batch = ["@echo off"]
        (self.root / "OUT" / "DONE.TXT").unlink(missing_ok=True)

    def finished(self):
        return (self.root / "OUT" / "DONE.TXT").exists()

    def result(self, key):
        """(stdout, stderr, launch status) of a run, or None when the harness left no status."""
        out = self.root / "OUT"
        try:
            status = int((out / f"{key}.XIT").read_text())
            return (out / f"{key}.OUT").read_bytes(), (out / f"{key}.ERR").read_bytes(), status
        except (OSError, ValueError):
            return None

    def find(self, folder, path):
        """The host path of a file of the folder, matching names without regard to case as
        DOS does, or None."""
        place = self.root / folder
        for part in path.split("/"):
            matches = [p for p in place.iterdir() if p.name.upper() == part.upper()] if place.is_dir() else []
            if not matches:
                return None
            place = matches[0]
        return place if place.is_file() else None

    def read_file(self, folder, path):
        """The bytes of a file of the folder (found as by find), or None."""
        place = self.find(folder, path)
        return place.read_bytes() if place else None
