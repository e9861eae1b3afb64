"""Cases made from VEXIL.COM's own limits, which a case file could only copy and let drift:
the heap the link left between the BSS and the stack reserve (read from VEXIL.map) and
the nesting depth the stack reserve holds (given by the build)."""

import pathlib
import re

from case_reader import Case, Fixture

SUITE = "limits"

# Bytes the run takes from the heap besides the makefile's text block (the PATH macro and
# its copy, the input record, one target and its name), with room to spare.
HEAP_OVERHEAD = 256


def heap_size(map_file):
    """The heap of a full data segment: from the BSS to the stack reserve below the stack top."""
    text = pathlib.Path(map_file).read_text()
    symbol = {name: int(value, 16) for value, name in re.findall(r"0x([0-9a-f]+)\s+(__\w+) = ", text)}
    return symbol["__stack_top"] - symbol["__stack_reserve"] - symbol["__heap_start"]


def makefile_of_size(size):
    """A makefile of exactly size bytes whose one rule needs nothing: ALL.TXT exists."""
    rule = b"all.txt :\n"
    return rule + b"#" * (size - len(rule) - 1) + b"\n"


def heap_case(name, size, stderr, exit_code):
    case = Case(suite=SUITE, name=name, source=f"generated: a makefile of {size} bytes", stdout=[b"@banner"],
                stderr=stderr, exit=exit_code)
    case.fixtures = [Fixture("file", "makefile", makefile_of_size(size)), Fixture("file", "all.txt")]
    return case


def chain_case(name, length, stdout, stderr, exit_code):
    """Targets D01 to Dnn, each depending on the next; the last runs a program directly."""
    lines = [f"D{i:02d} : D{i + 1:02d}" for i in range(1, length)] + [f"D{length:02d} : ; show deep"]
    case = Case(suite=SUITE, name=name, source=f"generated: a chain of {length} targets", stdout=stdout,
                stderr=stderr, exit=exit_code)
    case.fixtures = [Fixture("file", "makefile", "\n".join(lines).encode() + b"\n"),
                     Fixture("program", "show.com")]
    return case


def limit_cases(map_file, depth):
    heap = heap_size(map_file)
    too_large = [b"Halting - Out of memory,  makefile too large"]
    deepest = f"D{depth + 1:02d}".encode()
    return [
        heap_case("dos_makefile_filling_the_heap", heap - HEAP_OVERHEAD, [b"ALL.TXT  Already up to date"], 0),
        heap_case("dos_makefile_larger_than_the_heap", heap, too_large, 255),
        chain_case("dos_chain_as_deep_as_the_limit", depth,
                   [b"@banner", b"", b"SHOW.COM deep", b"[deep]"], [], 0),
        chain_case("dos_chain_deeper_than_the_limit", depth + 1, [b"@banner"],
                   [b"Halting - The dependencies of " + deepest + b" are nested too deeply"], 255),
    ]
