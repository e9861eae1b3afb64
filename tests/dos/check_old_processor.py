#!/usr/bin/env python3
"""VEXIL.COM on a processor older than a 386: in emu2, an emulator of the 80186 class with
the FLAGS of a 286 that traps every 386 instruction, it must print its banner and then
halt with its message and exit code 255, whatever its arguments, before the emulator meets
a 386 instruction (which it would report on standard error and end with).

emu2 is built in the build tree from the test assets' source (see README: DOS test
assets); exit code 77 when that source is not there."""

import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the shared edges
from script_edges import SKIP, finish, missing, options  # noqa: E402

HALT = b"Halting - VEXIL needs a 386 or later\r\n"
ARGUMENTS = ([], ["-n", "all"], ["-x"], ["-f", "NOFILE"])


def main():
    parser = options(__doc__, [("--vexil", "the built VEXIL.COM"), ("--emu2", "the emu2 built from the assets"),
                               ("--banner", "the banner line VEXIL prints first")])
    args = parser.parse_args()
    if missing(pathlib.Path(args.emu2).is_file(),
               f"no emu2 at {args.emu2}: the emulator's source was not found, so the processor check is not run"):
        return SKIP
    expected_out = args.banner.encode("latin-1") + b"\r\n"
    problems = []
    with tempfile.TemporaryDirectory(prefix="vexil-emu2-") as work:
        shutil.copy(args.vexil, pathlib.Path(work) / "VEXIL.COM")
        for arguments in ARGUMENTS:
            run = subprocess.run([args.emu2, "VEXIL.COM", *arguments], cwd=work, capture_output=True,
                                 stdin=subprocess.DEVNULL, timeout=60)
            said = f"VEXIL {' '.join(arguments)}".rstrip()
            if run.stdout != expected_out:
                problems.append(f"{said}: standard output {run.stdout!r}, expected {expected_out!r}")
            if run.stderr != HALT:
                problems.append(f"{said}: standard error {run.stderr!r}, expected {HALT!r}")
            if run.returncode != 255:
                problems.append(f"{said}: exit code {run.returncode}, expected 255")
    return finish(problems, f"{len(ARGUMENTS)} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
