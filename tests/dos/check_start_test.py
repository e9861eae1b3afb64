#!/usr/bin/env python3
"""The start check of the DOS build (src/os/dos/check_start.py) on instructions objdump
decodes from bytes: those of an 8086 pass, and each that a later processor added, or that
an 8086 would misread, is named, at its own address."""

import argparse
import pathlib
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

# (bytes of a few instructions, the offsets of those an 8086 cannot run)
CASES = [
    ("fc 8c c8 05 00 03 8e d8 9c 5a 25 ff 0f 50 9d 59 f7 c1 00 80 75 05 a9 00 70", []),
    ("2e 8b 1e 02 00 26 8a 07 f3 a4 d1 e0 d3 e8 b8 ff 4c cd 21 e8 00 00 eb fe 72 02", []),
    ("66 ba 00 00 01 00 81 fb 00 10", [0]),  # mov edx: the 386's operand size prefix
    ("8c c8 67 8a 07", [2]),                  # the address size prefix
    ("64 8a 07 65 8a 07", [0, 3]),            # FS and GS
    ("66 0f b7 d3 0f b7 d3", [0, 4]),         # movzx, with and without the prefix
    ("0f 82 00 01", [0]),                     # a conditional jump too far for a short one
    ("6a 00 68 34 12 6b c0 03", [0, 2, 5]),   # push and imul with an immediate
    ("60 61 c8 04 00 00 c9", [0, 1, 2, 6]),   # pusha, popa, enter, leave
    ("c1 e2 04 c0 e0 02 d0 e0", [0, 3]),      # shifts by an immediate; by one is the 8086's
    ("6c 6e", [0, 1]),                        # ins, outs
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", required=True, help="check_start.py")
    parser.add_argument("--objdump", required=True)
    args = parser.parse_args()
    sys.path.insert(0, str(pathlib.Path(args.check).parent))
    import check_start

    failures = []
    with tempfile.TemporaryDirectory() as work:
        blob = pathlib.Path(work) / "code.bin"
        for data, expected in CASES:
            blob.write_bytes(bytes.fromhex(data))
            listing = check_start.instructions(
                check_start.objdump(args.objdump, "-D", "-b", "binary", "-m", "i8086", str(blob)))
            found = [int(line.split(":")[0], 16) for line in check_start.not_8086(listing)]
            decoded = b"".join(code for _, code, _ in listing)
            if found != expected or decoded != bytes.fromhex(data):
                failures.append(f"{data}: named {found}, expected {expected}; decoded {decoded.hex(' ')}")
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"{len(CASES) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
