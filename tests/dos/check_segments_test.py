#!/usr/bin/env python3
"""The segment check of the DOS build against a program that gets both segments wrong
(tests/kit/dos/misaddressed.cpp): it must fail, naming each misaddressed word and nothing
else."""

import argparse
import pathlib
import subprocess
import sys
import tempfile

EXPECTED = ["word_in_code is in the code segment but not reached through CS",
            "word_in_data is in the data segment but reached through CS"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", required=True, help="check_segments.py")
    parser.add_argument("--objdump", required=True)
    parser.add_argument("image", help="the misaddressed program's ELF image")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run([sys.executable, args.check, "--objdump", args.objdump, "--output",
                              str(pathlib.Path(work) / "stamp"), args.image], capture_output=True, text=True)
    faults = [line for line in run.stderr.splitlines() if line.startswith("  ")]
    found = sorted(fault.split(": ", 2)[1] for fault in faults)
    if run.returncode != 1 or found != EXPECTED:
        print(f"expected exit code 1 naming {EXPECTED};\ngot exit code {run.returncode}:\n{run.stderr}{run.stdout}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
