#!/usr/bin/env python3
"""Running out of memory anywhere, in the core's heap or in the host platform's library
containers, ends the run with the out-of-memory halt and exit code 255; no exception or
abort escapes. vexil_failing_new fails its Nth allocation and every later one; the run is
repeated for every N until one is reached that the whole run never makes. Exit code 0 when
every run held, 1 otherwise."""

import os
import pathlib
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


def run_sample(vexil, env):
    """Lookups in two folders, a program started directly and a line for the processor."""
    with Sandbox(vexil) as box:
        box.write("makefile", b"all : f1.c sub\\x.c\n\tcc f1.c\n\techo done >out\n", OLDER)
        for i in range(40):
            box.write(f"f{i}.c", b"", NEWER)
        box.write("sub/x.c", b"", NEWER)
        box.write("all", b"", OLDER)
        box.write("CC.EXE", b"#!/bin/sh\nexit 0\n", OLDER, mode=0o755)
        return box.run([], dict(env, COMSPEC="/bin/sh"))


def main():
    vexil = os.path.abspath(options(__doc__, [("--vexil", "the built vexil_failing_new")]).parse_args().vexil)
    whole_out, whole_err, whole_code = run_sample(vexil, {})
    if whole_code != 0:
        print(f"FAIL memory: the run without a failure ended with {whole_code!r}\n{whole_err!r}")
        return 1
    halts = 0
    for n in range(1, 5000):
        out, err, code = run_sample(vexil, {"FAIL_NEW_AT": str(n)})
        if code == 0 and out == whole_out:
            break
        # The run so far, as without the failure, then the halt.
        if code != 255 or err != OUT_OF_MEMORY or not whole_out.startswith(out):
            print(f"FAIL memory: allocation {n} failed, and the run ended with {code!r}\n"
                  f"  standard output {out!r}\n  standard error {err!r}")
            return 1
        halts += 1
    if not halts:
        print("FAIL memory: no run was cut short, so the failing allocation was never made")
        return 1
    print(f"passed: each of the {halts} allocations of the run, failing, ended with the halt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
