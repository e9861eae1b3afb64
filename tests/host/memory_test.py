#!/usr/bin/env python3
"""Running out of memory anywhere, in the core's heap or in the host platform's library
containers, ends the run with the out-of-memory halt and exit code 255; no exception or
abort escapes. Two parts, one per --part:

failing_allocations: vexil_failing_new fails its Nth allocation and every later one; the run
is repeated for every N until one is reached that the whole run never makes.

address_space: the real vexil under limits of its address space (ulimit -v), from the 20 MB
under which GNU make runs the same makefile down to where the C library itself cannot
start: it runs the makefile as without a limit, or halts with a message once the banner is
out, and never dies by a signal. The reading ahead of the dependents' stamps is on.

Exit code 0 when every run held, 1 otherwise."""

import os
import pathlib
import resource
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges and stamp
from case_reader import DEFAULT_STAMP  # noqa: E402
from sandbox import Sandbox  # noqa: E402
from script_edges import options  # noqa: E402

OLDER = DEFAULT_STAMP
NEWER = OLDER + 3600
OUT_OF_MEMORY = b"Halting - Out of memory,  makefile too large\r\n"


def run_sample(vexil, env, files=40, preexec=None):
    """Lookups in two folders, a program started directly and a line for the processor."""
    with Sandbox(vexil) as box:
        dependents = " ".join(f"f{i}.c" for i in range(files)).encode()
        box.write("makefile", b"all : " + dependents + b" sub\\x.c\n\tcc f1.c\n\techo done >out\n", OLDER)
        for i in range(files):
            box.write(f"f{i}.c", b"", NEWER)
        box.write("sub/x.c", b"", NEWER)
        box.write("all", b"", OLDER)
        box.write("CC.EXE", b"#!/bin/sh\nexit 0\n", OLDER, mode=0o755)
        return box.run([], dict(env, COMSPEC="/bin/sh"), preexec)


# The limits tried, in KB: GNU make's, then down in steps.
GNU_MAKE_LIMIT_KB = 20000
LIMIT_STEP_KB = 256
READ_AHEAD_FILES = 300  # enough dependents that the read-ahead starts its workers
HALTS = (OUT_OF_MEMORY, b"Halting - cannot access environment\r\n")


def address_space(vexil):
    """The failure report of the address_space part."""
    whole = run_sample(vexil, {}, READ_AHEAD_FILES)
    if whole[2] != 0:
        return f"  the run without a limit ended with {whole[2]!r}\n  {whole[1]!r}\n"
    banner = whole[0][:whole[0].find(b"\r\n") + 2]
    report = ""
    for limit in range(GNU_MAKE_LIMIT_KB, 0, -LIMIT_STEP_KB):
        def limited(size=limit * 1024):
            resource.setrlimit(resource.RLIMIT_AS, (size, size))

        try:
            out, err, code = run_sample(vexil, {}, READ_AHEAD_FILES, limited)
        except OSError:
            break  # the system cannot even start a program under this limit
        if not out.startswith(banner) and isinstance(code, str):
            break  # ended by a signal before the banner: the C library's own start failed
        if limit == GNU_MAKE_LIMIT_KB and (out, err, code) != whole:
            report += f"  under {limit} KB, where GNU make runs: {code!r}, {err!r}\n"
        elif (out, err, code) != whole and not (code == 255 and out.startswith(banner) and err in HALTS):
            report += f"  under {limit} KB: exit {code!r}, standard output {out!r}, standard error {err!r}\n"
    return report


def failing_allocations(vexil):
    """The failure report of the failing_allocations part."""
    whole_out, whole_err, whole_code = run_sample(vexil, {})
    if whole_code != 0:
        return f"  the run without a failure ended with {whole_code!r}\n  {whole_err!r}\n"
    halts = 0
    for n in range(1, 5000):
        out, err, code = run_sample(vexil, {"FAIL_NEW_AT": str(n)})
        if code == 0 and out == whole_out:
            break
        # The run so far, as without the failure, then the halt.
        if code != 255 or err != OUT_OF_MEMORY or not whole_out.startswith(out):
            return (f"  allocation {n} failed, and the run ended with {code!r}\n"
                    f"  standard output {out!r}\n  standard error {err!r}\n")
        halts += 1
    return "" if halts else "  no run was cut short, so the failing allocation was never made\n"


PARTS = {part.__name__: part for part in (failing_allocations, address_space)}


def main():
    parser = options(__doc__, [("--vexil", "the built vexil (vexil_failing_new for failing_allocations)")])
    parser.add_argument("--part", required=True, choices=sorted(PARTS))
    args = parser.parse_args()
    report = PARTS[args.part](os.path.abspath(args.vexil))
    print(f"FAIL memory.{args.part}\n{report}" if report else f"memory.{args.part}: passed")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
