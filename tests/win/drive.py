"""The folder the Wine runs work in: VEXIL.EXE and the harness at its root, one folder per
case holding the case's files, one control file per run in CTL for the harness, and the
harness's result files in OUT."""

import os
import pathlib
import shutil

from fixture_copies import check_one_name_each, find_ignoring_case, fixture_bytes
from wine import windows_path

FIXTURE_PROGRAMS = {"program": "SHOWTAIL.EXE", "log-program": "SHOWTAIL.EXE",
                    "processor": "STANDIN.EXE", "toucher": "TOUCHER.EXE"}
FILE_TIME_AT_1970 = 116444736000000000  # 1970-01-01 in a file time's 100 ns ticks since 1601


class Drive:
    def __init__(self, root, vexil, testkit):
        self.root = pathlib.Path(root)
        for folder in ("CTL", "OUT"):
            (self.root / folder).mkdir(parents=True)
        shutil.copy(vexil, self.root / "VEXIL.EXE")
        shutil.copy(pathlib.Path(testkit) / "HARNESS.EXE", self.root / "HARNESS.EXE")
        self.testkit = pathlib.Path(testkit)

    def add_run(self, key, args, env, folder=None):
        """Prepares a run of VEXIL.EXE in folder KEY (or the one given) with the arguments,
        joined by blanks into its command line, and exactly env."""
        (self.root / (folder or key)).mkdir(exist_ok=True)
        rest = (" " + " ".join(args)) if args else ""
        lines = [windows_path(self.root / "VEXIL.EXE"), rest] + list(env)
        (self.root / "CTL" / f"{key}.TXT").write_bytes("\n".join(lines).encode("latin-1") + b"\n")

    def add_case(self, key, case):
        check_one_name_each([f.path for f in case.fixtures] + [path for path, _ in case.expect_files], "Windows")
        folder = self.root / key
        folder.mkdir()
        for fixture in case.fixtures:
            target = folder / fixture.path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(fixture_bytes(fixture, self.program_of))
            os.utime(target, ns=(fixture.stamp_ns, fixture.stamp_ns))
        self.add_run(key, case.args, case.env)

    def program_of(self, fixture):
        if fixture.kind == "toucher":
            setting = fixture.target.replace("/", "\\")
            if fixture.touch_to is not None:  # as a file time: 100 ns ticks since 1601
                setting += f" {fixture.touch_to // 100 + FILE_TIME_AT_1970}"
        else:
            setting = str(fixture.code) + (" log" if fixture.kind == "log-program" else "")
        return self.testkit / FIXTURE_PROGRAMS[fixture.kind], setting

    def harness(self):
        return self.root / "HARNESS.EXE"

    def folder(self, key):
        return self.root / key

    def result(self, key):
        """(stdout, stderr, exit code) of a run, the code None when the harness's time limit
        ended it; None when the harness left no status."""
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
        place = find_ignoring_case(self.root / key, path)
        return place.read_bytes() if place else None
