#!/usr/bin/env python3
"""Link-time check of the start of a .COM program of the DOS build: every instruction from
_start up to start_on_386 must run on an 8086, for that code tells the processor and halts
below a 386, and a 286 or older traps on, or misreads, the first 32-bit instruction.

An instruction is taken as an 8086 one unless its first byte, a prefix included, is one the
8086 does not have: 0Fh (two-byte opcodes from the 286 on; POP CS on an 8086), 60h-6Fh
(PUSHA to OUTS of the 80186, the FS and GS prefixes and the operand and address size
prefixes of the 386), C0h, C1h, C8h, C9h (shifts by an immediate, ENTER, LEAVE) and the
undocumented D6h and F1h. Every other opcode an 8086 decodes as an instruction of its own."""

import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from image_check import ImageError, objdump, run_check  # noqa: E402

NOT_8086 = {0x0F, *range(0x60, 0x70), 0xC0, 0xC1, 0xC8, 0xC9, 0xD6, 0xF1}
INSTRUCTION = re.compile(r"^ *([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t?(.*)$")
SYMBOL = re.compile(r"^([0-9a-f]+) .*\s(\S+)$")


def instructions(lines):
    """(address, bytes, text) of each instruction of an objdump -d listing; an instruction
    whose bytes run over two lines is joined."""
    found = []
    for line in lines:
        match = INSTRUCTION.match(line)
        if not match:
            continue
        address, data, text = int(match.group(1), 16), bytes.fromhex(match.group(2)), match.group(3).strip()
        if not text and found:
            found[-1] = (found[-1][0], found[-1][1] + data, found[-1][2])
        else:
            found.append((address, data, text))
    return found


def not_8086(listing):
    """The instructions of the listing an 8086 cannot run, as report lines."""
    return [f"{address:04x}: {data.hex(' ')}  {text}" for address, data, text in listing if data[0] in NOT_8086]


def symbol_address(lines, name):
    for line in lines:
        match = SYMBOL.match(line)
        if match and match.group(2) == name:
            return int(match.group(1), 16)
    raise ImageError(f"no symbol {name}")


def check(tool, image):
    symbols = objdump(tool, "-t", image)
    start, end = symbol_address(symbols, "_start"), symbol_address(symbols, "start_on_386")
    listing = instructions(objdump(tool, "-d", "-m", "i8086", "-j", ".text", f"--start-address={start}",
                                   f"--stop-address={end}", image))
    if not listing:
        raise ImageError("no instructions before start_on_386")
    wrong = not_8086(listing)
    if wrong:
        raise ImageError("\n  ".join(["instructions an 8086 cannot run before start_on_386:"] + wrong))
    return f"start: {len(listing)} instructions before start_on_386, each an 8086 one"


if __name__ == "__main__":
    sys.exit(run_check(__doc__, "the ELF image of the program", "start", check))
