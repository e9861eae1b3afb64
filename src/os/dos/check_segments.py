#!/usr/bin/env python3
"""Link-time check of a .COM program of the DOS build, whose code segment (CS) and data
segment (DS = ES = SS) are two: every address the linker put into an instruction must be
reached through the segment that holds it. A place in the code segment (.text) is reached
only through a %cs: operand or by a relative branch; a place in the data segment (.rodata,
.data, .bss) never through %cs:. A mistake links cleanly and runs, reading the wrong bytes,
because the offsets of both segments overlap.

It reads the image linked with --emit-relocs: the relocations kept in it name, for every
address in the code, the symbol it came from, and the symbol table gives that symbol's
section. Absolute symbols (linker constants such as __data_paragraph) belong to neither."""

import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from image_check import ImageError, objdump, run_check  # noqa: E402

CODE, DATA, ABSOLUTE = "code", "data", "absolute"
SEGMENT_OF = {".text": CODE, ".rodata": DATA, ".data": DATA, ".bss": DATA, "*ABS*": ABSOLUTE}
SYMBOL = re.compile(r"^[0-9a-f]+ [ lgu!][ w][ C][ W][ Ii][ dD][ FfO] (\S+)\t[0-9a-f]+ (\S+)$")
INSTRUCTION = re.compile(r"^ *([0-9a-f]+):\t[0-9a-f ]+\t(.*)$")
RELOCATION = re.compile(r"^\t+([0-9a-f]+): (R_386_\w+)\t(\S+?)(?:[+-]0x[0-9a-f]+)?$")
RELATIVE = ("R_386_PC16", "R_386_PC32", "R_386_PC8")


def symbol_segments(lines):
    """{symbol: segment} from the symbol table; a name that two segments both hold cannot be
    told apart in a relocation and maps to None."""
    segments = {}
    for line in lines:
        found = SYMBOL.match(line)
        if found:
            if found.group(1) not in SEGMENT_OF:
                raise ImageError(f"{found.group(2)} is in {found.group(1)}, a section of no segment")
            segment = SEGMENT_OF[found.group(1)]
            name = found.group(2)
            segments[name] = segment if segments.get(name, segment) == segment else None
    return segments


def relocated_uses(lines):
    """(address, instruction text, relocation type, symbol) for every relocation in the code."""
    instruction, uses = None, []
    for line in lines:
        found = INSTRUCTION.match(line)
        if found:
            instruction = found.group(0).strip()
            continue
        found = RELOCATION.match(line)
        if found:
            if instruction is None:
                raise ImageError(f"relocation at {found.group(1)} before any instruction")
            uses.append((found.group(1), instruction, found.group(2), found.group(3)))
    return uses


def faults(uses, segments):
    found = []
    for address, instruction, kind, symbol in uses:
        if kind in RELATIVE:
            continue
        segment = segments.get(symbol, "unknown")
        through_cs = "%cs:" in instruction
        if segment == ABSOLUTE:
            continue  # a number, in no segment
        if segment == "unknown":
            found.append(f"{address}: {symbol} is not in the symbol table: {instruction}")
        elif segment is None:
            found.append(f"{address}: {symbol} names places in both segments: {instruction}")
        elif segment == CODE and not through_cs:
            found.append(f"{address}: {symbol} is in the code segment but not reached through CS: {instruction}")
        elif segment == DATA and through_cs:
            found.append(f"{address}: {symbol} is in the data segment but reached through CS: {instruction}")
    return found


def check(tool, image):
    segments = symbol_segments(objdump(tool, "-t", image))
    uses = relocated_uses(objdump(tool, "-dr", "-m", "i8086", "-j", ".text", image))
    if not uses:
        raise ImageError("no relocations: the image was not linked with --emit-relocs")
    wrong = faults(uses, segments)
    if wrong:
        raise ImageError("\n  ".join(["addresses reached through the wrong segment:"] + wrong))
    return f"segments: {len(uses)} relocated addresses in the code, each reached through its own segment"


if __name__ == "__main__":
    sys.exit(run_check(__doc__, "the ELF image, linked with --emit-relocs", "segment", check))
