#!/usr/bin/env python3
"""The README's first example as a new user meets it: VEXIL builds examples/hello with the
host's C compiler, and a second run, made at once, reports the program up to date, since the
products' stamps are compared to the nanosecond. The sources are stamped long ago, as a
checkout leaves them, so that only the products' own stamps are close together. Exit code 0
when both runs are right, 1 otherwise, 77 when there is no C compiler."""

import pathlib
import shutil
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges and stamp
from case_reader import DEFAULT_STAMP  # noqa: E402
from sandbox import Sandbox  # noqa: E402
from script_edges import SKIP, finish, missing, options  # noqa: E402

EXAMPLE = pathlib.Path(__file__).parents[2] / "examples" / "hello"
ENVIRONMENT = {b"PATH": b"/usr/bin:/bin", b"LC_ALL": b"C"}


def main():
    args = options(__doc__, [("--vexil", "the built vexil"),
                             ("--banner", "the banner line VEXIL prints first")]).parse_args()
    cc = shutil.which("cc", path=ENVIRONMENT[b"PATH"].decode())
    if missing(cc, "no cc on /usr/bin:/bin"):
        return SKIP
    banner = args.banner.encode() + b"\r\n"
    # Each line is shown with the program's path as VEXIL found it on PATH.
    lines = (b"-c main.c", b"-c greet.c", b"-o hello main.o greet.o")
    built = banner + b"".join(b"\r\n" + cc.encode() + b" " + line + b"\r\n" for line in lines)
    problems = []
    with Sandbox(args.vexil) as box:
        for source in sorted(EXAMPLE.iterdir()):
            box.write(source.name, source.read_bytes(), DEFAULT_STAMP)
        first = box.run([], ENVIRONMENT)
        if first != (built, b"", 0) or box.read("hello") is None:
            problems.append(f"the first run gave {first!r}, not {(built, b'', 0)!r} and the program")
        second = box.run([], ENVIRONMENT)
        if second != (banner, b"HELLO  Already up to date\r\n", 0):
            problems.append(f"the second run, at once, gave {second!r}")
    return finish(problems, "example passed: built, then up to date at once")


if __name__ == "__main__":
    sys.exit(main())
