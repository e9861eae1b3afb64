"""Cases made from VEXIL.COM's own limits, which a case file could only copy and let drift:
the memory map the link made (read from VEXIL.map: the heap above the stack reserve, the
memory the smallest run needs, and what a launch keeps of it), the nesting depth the stack
reserve holds (given by the build), and the number of rules the manuals promise that a
heap holds."""

import dataclasses
import pathlib
import re

from case_reader import Case, Fixture

SUITE = "limits"

# Bytes the run takes from the heap besides the makefile's text block (the PATH macro and
# its copy, the input record, one target and its name), with room to spare.
HEAP_OVERHEAD = 256
# The rules of each shape that the manuals say a full heap holds, each line of a rule as
# the makefile gives it for rule NNNN.
PROMISED_RULES = [("rules_with_a_command", 800, ["o{0} : c{0}", "\tT -c c{0}"]),
                  ("rules_with_a_dependent", 1100, ["o{0} : c{0}"]),
                  ("rules_with_neither", 1500, ["o{0} :"])]
PATH_AND_COMSPEC = ["PATH=C:\\DOS;C:\\BIN", "COMSPEC=C:\\COMMAND.COM"]
# Bytes a two-line makefile's run takes from the heap at most: the makefile's text, its
# target and command, the PATH macro and the search path, with room to spare.
SMALL_HEAP_USED = 512
ALL_UP_TO_DATE = [b"ALL.TXT  Already up to date"]
TOO_LARGE = [b"Halting - Out of memory,  makefile too large"]


@dataclasses.dataclass
class MemoryCase(Case):
    memory: int = None  # paragraphs DOS gives VEXIL.COM; None: all there is


class MemoryMap:
    """The symbols of VEXIL.map that place the data segment."""

    def __init__(self, map_file):
        text = pathlib.Path(map_file).read_text()
        self.symbol = {name: int(value, 16) for value, name in re.findall(r"0x([0-9a-f]+)\s+(__\w+) = ", text)}
        self.smallest = self.symbol["__min_paragraphs"]

    def heap(self, memory=None):
        """The heap of a run given memory paragraphs (all there is when None): from above the
        stack reserve to 4 bytes below the top of the memory a run may use or the end of the
        memory, whichever comes first."""
        top = self.symbol["__memory_top"]
        segment = top if memory is None else min(top, (memory - self.symbol["__data_paragraph"]) * 16)
        return segment - 4 - self.symbol["__heap_start"]


def makefile_of_size(size):
    """A makefile of exactly size bytes whose one rule needs nothing: ALL.TXT exists."""
    rule = b"all.txt :\n"
    return rule + b"#" * (size - len(rule) - 1) + b"\n"


def rules_makefile(count, shape):
    """The makefile of a first rule that needs nothing and count rules of the shape, with
    CR LF line ends as a DOS editor writes them."""
    lines = ["all.txt :"] + [line.format(f"{n:04d}") for n in range(count) for line in shape]
    return "\r\n".join(lines).encode() + b"\r\n"


def makefile_case(name, source, makefile, stdout, stderr, exit_code, memory=None, env=()):
    case = MemoryCase(suite=SUITE, name=name, source=f"generated: {source}", env=list(env), stdout=stdout,
                      stderr=stderr, exit=exit_code, memory=memory)
    case.fixtures = [Fixture("file", "makefile", makefile), Fixture("file", "all.txt")]
    return case


def heap_case(name, size, stderr, exit_code, memory=None):
    where = f" with {memory} paragraphs of memory" if memory else ""
    return makefile_case(name, f"a makefile of {size} bytes{where}", makefile_of_size(size), [b"@banner"], stderr,
                         exit_code, memory)


def chain_case(name, length, stdout, stderr, exit_code):
    """Targets D01 to Dnn, each depending on the next; the last runs a program directly."""
    lines = [f"D{i:02d} : D{i + 1:02d}" for i in range(1, length)] + [f"D{length:02d} : ; show deep"]
    case = Case(suite=SUITE, name=name, source=f"generated: a chain of {length} targets", stdout=stdout,
                stderr=stderr, exit=exit_code)
    case.fixtures = [Fixture("file", "makefile", "\n".join(lines).encode() + b"\n"),
                     Fixture("program", "show.com")]
    return case


def memory_case(name, source, makefile, memory, used):
    """A run given memory paragraphs whose one line starts the memory probe, which must get
    all the run does not keep: code, data, stack and the used bytes of the heap, with the
    spare and the rounding of the cut, and one paragraph for DOS's record of the block."""
    case = MemoryCase(suite=SUITE, name=name, source=f"generated: {source}", stdout=None, stderr=[], exit=0,
                      memory=memory.smallest + 0x1000 + 1000)
    kept = memory.symbol["__data_paragraph"] + min(memory.symbol["__memory_top"] // 16,
                                                    (memory.symbol["__heap_start"] + used + 16 + 15) // 16)
    case.stdout = [b"@banner", b"", b"PROBE.COM ", b"BLOCK >= %05d" % (case.memory - kept - 1)]
    case.fixtures = [Fixture("file", "makefile", makefile), Fixture("memory-probe", "probe.com", code=case.memory - kept - 1)]
    return case


def limit_cases(map_file, depth):
    memory = MemoryMap(map_file)
    heap, smallest_heap = memory.heap(), memory.heap(memory.smallest)
    deepest = f"D{depth + 1:02d}".encode()
    return [
        heap_case("dos_makefile_filling_the_heap", heap - HEAP_OVERHEAD, ALL_UP_TO_DATE, 0),
        heap_case("dos_makefile_larger_than_the_heap", heap, TOO_LARGE, 255),
        *(makefile_case(f"dos_{count}_{name}", f"{count} {name.replace('_', ' ')}", rules_makefile(count, shape),
                        [b"@banner"], ALL_UP_TO_DATE, 0, env=PATH_AND_COMSPEC)
          for name, count, shape in PROMISED_RULES),
        heap_case("dos_least_memory_fills_its_heap", smallest_heap - HEAP_OVERHEAD, ALL_UP_TO_DATE, 0,
                  memory.smallest),
        heap_case("dos_least_memory_halts_past_its_heap", smallest_heap, TOO_LARGE, 255, memory.smallest),
        makefile_case("dos_less_than_the_least_memory", f"{memory.smallest - 1} paragraphs of memory",
                      makefile_of_size(64), [b"@banner"], [b"Halting - Not enough memory"], 255, memory.smallest - 1),
        memory_case("dos_a_program_gets_what_a_small_heap_leaves", "a two-line makefile and more memory than a "
                    "full heap takes", b"all :\n\tprobe\n", memory, SMALL_HEAP_USED),
        memory_case("dos_a_program_gets_what_a_full_heap_leaves", "a heap-filling makefile",
                    b"#" * (heap - HEAP_OVERHEAD - 14) + b"\nall :\n\tprobe\n", memory, heap),
        chain_case("dos_chain_as_deep_as_the_limit", depth,
                   [b"@banner", b"", b"SHOW.COM deep", b"[deep]"], [], 0),
        chain_case("dos_chain_deeper_than_the_limit", depth + 1, [b"@banner"],
                   [b"Halting - The dependencies of " + deepest + b" are nested too deeply"], 255),
    ]
