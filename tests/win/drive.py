"""The folder the Wine runs work in: VEXIL.EXE and the harness at its root, one folder per
case holding the case's files, one control file per run in CTL for the harness, and the
harness's result files in OUT."""

import os
import pathlib
import shutil

from wine import windows_path

MARKER = b"VEXIL-FIXTURE:"
SETTING_SIZE = 80 - len(MARKER)
FIXTURE_PROGRAMS = {"program": "SHOWTAIL.EXE", "log-program": "SHOWTAIL.EXE",
                    "processor": "STANDIN.EXE", "toucher": "TOUCHER.EXE"}


class CaseError(Exception):
    """The case cannot be shown on Windows as it stands."""


def patched(program, setting):
    """A copy of a fixture program with its setting written after the marker."""
    at = program.find(MARKER)
    value = setting.encode("latin-1") + b"\0"
    if at < 0 or len(value) > SETTING_SIZE:
        raise CaseError(f"setting {setting!r} does not fit the fixture program")
    start = at + len(MARKER)
    return program[:start] + value + program[start + len(value):]


def check_one_name_each(paths):
    """Windows takes names without regard to case: two paths that differ only so are one."""
    folded = {}
    for path in paths:
        key = path.upper()
        if key in folded and folded[key] != path:
            raise CaseError(f"{path} and {folded[key]} are one name on Windows; mark the case for the others")
        folded[key] = path


class Drive:
    def __init__(self, root, vexil, testkit):
        self.root = pathlib.Path(root)
        for folder in ("CTL", "OUT"):
            (self.root / folder).mkdir(parents=True)
        shutil.copy(vexil, self.root / "VEXIL.EXE")
        shutil.copy(pathlib.Path(testkit) / "HARNESS.EXE", self.root / "HARNESS.EXE")
        self.testkit = pathlib.Path(testkit)

    def add_run(self, key, args, env):
        """Prepares a run of VEXIL.EXE in folder KEY with the arguments, joined by blanks
        into its command line, and exactly env."""
        (self.root / key).mkdir(exist_ok=True)
        rest = (" " + " ".join(args)) if args else ""
        lines = [windows_path(self.root / "VEXIL.EXE"), rest] + list(env)
        (self.root / "CTL" / f"{key}.TXT").write_bytes("\n".join(lines).encode("latin-1") + b"\n")

    def add_case(self, key, case):
        check_one_name_each([f.path for f in case.fixtures] + [path for path, _ in case.expect_files])
        folder = self.root / key
        folder.mkdir()
        for fixture in case.fixtures:
            target = folder / fixture.path
            target.parent.mkdir(parents=True, exist_ok=True)
            if fixture.kind == "file":
                target.write_bytes(fixture.content)
            else:
                if fixture.kind == "toucher":
                    setting = fixture.target.replace("/", "\\")
                else:
                    setting = str(fixture.code) + (" log" if fixture.kind == "log-program" else "")
                program = (self.testkit / FIXTURE_PROGRAMS[fixture.kind]).read_bytes()
                target.write_bytes(patched(program, setting))
            os.utime(target, (fixture.stamp, fixture.stamp))
        self.add_run(key, case.args, case.env)

    def harness(self):
        return self.root / "HARNESS.EXE"

    def folder(self, key):
        return self.root / key

    def result(self, key):
        """(stdout, stderr, exit code) of a run; the code is None after the harness's time
        limit; None when the harness left no status."""
        out = self.root / "OUT"
        try:
            status = (out / f"{key}.XIT").read_text()
            code = None if status == "timeout" else int(status)
            return (out / f"{key}.OUT").read_bytes(), (out / f"{key}.ERR").read_bytes(), code
        except (OSError, ValueError):
            return None

    def read_file(self, key, path):
        """The bytes of a file of the case's folder, its name matched without regard to
        case as Windows does, or None."""
        place = self.root / key
        for part in path.split("/"):
            matches = [p for p in place.iterdir() if p.name.upper() == part.upper()] if place.is_dir() else []
            if not matches:
                return None
            place = matches[0]
        return place.read_bytes() if place.is_file() else None
