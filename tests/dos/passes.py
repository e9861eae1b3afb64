"""Cases made for the pass over a folder that VEXIL.COM makes, while no program has started,
to find the makefile's plain names (src/os/dos/folder_pass.h): each name must get the answer
its own find first would, a program start must make the pass stale, a heap too short for
the pass must leave every name to its own find first, and the pass must be used: a run
counted by VEXCALLS.COM makes one DOS call for each entry of the folder, not one search
for each name."""

import dataclasses

from case_reader import Case, Fixture
from limits import HEAP_OVERHEAD, MemoryMap

SUITE = "passes"
# A no-op of N up-to-date targets oNN : cNN under "all", in a folder of its own.
COUNTED_TARGETS = 20
# DOS calls of the counted no-op besides its pass: what every run makes to start, read its
# makefile and end (9), and the search for ALL, which no dependent names (1).
COUNTED_FIXED = 10


@dataclasses.dataclass
class CountedCase(Case):
    program: str = None  # the program the harness runs in place of VEXIL.COM, or None


def case(name, why, makefile, fixtures, stdout, stderr, exit_code, only=(), args=()):
    made = Case(suite=SUITE, name=name, source=f"generated: {why}", only=tuple(only), args=list(args),
                stdout=stdout, stderr=stderr, exit=exit_code)
    made.fixtures = [Fixture("file", "makefile", makefile)] + fixtures
    return made


def counted_noop():
    ids = [f"{i:02d}" for i in range(COUNTED_TARGETS)]
    makefile = ("all :" + "".join(f" o{i}" for i in ids) + "\n" + "".join(f"o{i} : c{i}\n" for i in ids)).encode()
    fixtures = [Fixture("file", f"c{i}", stamp=946684800) for i in ids]
    fixtures += [Fixture("file", f"o{i}", stamp=946684800 + 3600) for i in ids]
    entries = 1 + len(fixtures)  # the makefile and the files
    calls = COUNTED_FIXED + 1 + entries  # a find first, and a find next for each entry
    made = CountedCase(suite=SUITE, name="dos_no_op_passes_its_folder_once",
                       source=f"generated: {COUNTED_TARGETS} up-to-date targets, counted", program="VEXCALLS.COM",
                       stdout=[b"@banner", f"DOS calls: {calls:010d}".encode()], stderr=[], exit=0)
    made.fixtures = [Fixture("file", "makefile", makefile)] + fixtures
    return made


def pass_cases(map_file):
    """The cases; the first runs in a folder DOSBox mounts and under FreeDOS, not on DOSBox's
    own disk images, whose driver does not find a file a started program made there (VEXIL
    of before the passes does not either)."""
    heap = MemoryMap(map_file).heap()
    # The makefile fills the heap all but the room of the pass's first block.
    filler = heap - HEAP_OVERHEAD - 128
    rules = b"all.txt : a.txt b.txt\n"
    full = rules + b"#" * (filler - len(rules) - 1) + b"\n"
    return [
        case("dos_a_program_start_makes_the_pass_stale", "d2 made by the program that makes t",
             b"all : t d2\nt : d\n\ttouch d2\nd2 :\n",
             [Fixture("file", "d"), Fixture("toucher", "TOUCH.EXE", target="d2")],
             [b"@banner", b"", b"TOUCH.EXE d2"], [], 0, only=("dos-folder", "dos-freedos")),
        case("dos_pass_passes_over_hidden_files", "a hidden file beside a plain one",
             b"all : p.c hid.c\n\tcc all\n", [Fixture("file", "P.C"), Fixture("file", "HID.C", attributes=("hidden",)),
                                             Fixture("program", "CC.EXE")],
             [b"@banner"], [b"Halting - Cannot make hid.c"], 255, only=("dos-disk",)),
        case("dos_pass_passes_over_folders", "a folder beside a plain file",
             b"all : p.c sub\n\tcc all\n", [Fixture("file", "p.c"), Fixture("file", "sub/x.c"),
                                           Fixture("program", "CC.EXE")],
             [b"@banner"], [b"Halting - Cannot make sub"], 255),
        case("dos_no_pass_when_the_heap_is_short", "a makefile that leaves the pass no room",
             full, [Fixture("file", "a.txt"), Fixture("file", "b.txt"), Fixture("file", "all.txt", stamp=946684800 + 60)],
             [b"@banner"], [b"ALL.TXT  Already up to date"], 0),
        counted_noop(),
    ]
