"""The sizes and limits the manuals state, against the program's: each limit as the sources
define it (the headers' buffer sizes, the platforms' traits headers), each size as the build
made it (the files VEXIL.COM and VEXIL.EXE, the memory map of VEXIL.COM).

Every statement of a figure is found by a phrase of STATEMENTS, which names the figure it
states; a figure in characters, KB, MB or the like that no phrase explains is an error too,
so that a new or reworded statement cannot escape the check. "about N KB" is right when N is
the size in KB (of 1,024 bytes) rounded to the nearest whole number; the memory VEXIL.COM
needs is stated in whole KB rounded up (NEEDED); any other figure without "about" must be
exact."""

import math
import re

# The value of a figure on a platform: (fact, unit in bytes, or 1 for a count).
HOST, DOS, WIN = "host", "dos", "win"
KB, MB = 1024, 1024 * 1024
UNITS = {"KB": KB, "MB": MB}

# The phrases that state a figure: (regular expression with the number as its group, the
# fact it states). A fact named by platform ("depth") takes the platform of the manual's part.
STATEMENTS = [
    (r"[Nn]ames?,? (?:[a-z ,]+ )?holds? (?:at most )?(\d+) characters", "name"),
    (r"Name length (\d+) characters", "name"),
    (r"A name longer than (\d+) characters stands", "name"),
    (r"(?:makefile|directory part joined with the (?:name found on disk|found name)),? "
     r"(?:has more than|is longer than) (\d+) characters", "name"),
    (r"longer than its (\d+)-byte buffer", "name buffer"),
    (r"Long names of up to (\d+) characters", "found name"),
    (r"a name of (\d+) characters or more", "found name buffer"),
    (r"in a path of (\d+) characters", "path"),
    (r"program path (?:over|longer than) (\d+)", "path"),
    (r"[Pp]aths may hold blanks[^.]*? up to (\d+) characters", "path"),
    (r"(?:a program path|[Pp]rogram paths may be) (\d+) characters", "path"),
    (r"\((\d+) characters in VEXIL\.COM\)", "path dos"),
    (r"[Cc]ommand tails?,? (?:is )?(?:over |longer than |at most )?(\d+)", "tail"),
    (r"the (\d+) of a command tail", "tail"),
    (r"(?:[Ll]ines? for the command processor|Processor line),? (?:is )?(?:over |longer than )?(\d+)",
     "processor line"),
    (r"[Mm]akefile (?:must (?:still )?be |size )smaller than (\d+) KB", "makefile"),
    (r"[Mm]akefile (?:is |\()(\d+) KB or (?:larger|more)", "makefile"),
    (r"(?:nest|nested) (\d+) deep", "depth"),
    (r"Nesting depth (\d+) targets", "depth"),
    (r"more than (\d+) targets, each a dependent", "depth"),
    (r"\((\d+) in VEXIL\.COM\)", "depth dos"),
    (r"(\d+) KB of free memory", "least memory"),
    (r"at the (\d+) KB (?:it|VEXIL\.COM) needs to start", "least memory"),
    (r"less than the (\d+) KB it needs to start", "least memory"),
    (r"\((\d+) KB for its largest heap\)", "largest memory"),
    (r"(?:gives it|With) (\d+) KB (?:of memory )?or more", "largest memory"),
    (r"(?:own memory, at most|has less than) (\d+) KB", "largest memory"),
    (r"run needs: (\d+) KB for its code, data and stack", "kept memory"),
    (r"a second one of up to (\d+) KB", "data segment"),
    (r"down to (\d+) KB", "least heap"),
    (r"(?:VEXIL\.COM|It) is (about \d+) KB", "VEXIL.COM"),
    (r"console program of (about \d+) KB", "VEXIL.EXE"),
    (r"heap (?:of|is) (about \d+) KB", "heap dos"),
    (r"(\d+) KB stack reserve", "stack reserve"),
    (r"stack keeps (\d+) KB", "stack reserve"),
    (r"heap can grow to (\d+) MB", "heap win"),
    (r"in (\d+) buckets", "buckets dos"),
    (r"(\d+) characters by DOS's EXEC", "EXEC path"),
    (r"Program path (\d+) characters \(the limit of DOS's EXEC\)", "EXEC path"),
    (r"not DOS's (\d+)", "EXEC path"),
    (r"a path over (\d+) characters", "EXEC path"),
]
# The memory VEXIL.COM needs, which a manual rounds up.
NEEDED = ("least memory", "largest memory", "kept memory")
# Figures of measurements, which no build fixes: the floppy's size.
NOT_THE_PROGRAMS = [r"1\.44 MB"]
# A figure in a unit the program has limits or sizes in.
FIGURE = re.compile(r"\b\d[\d,.]*(?:-byte| (?:characters|KB|MB|deep|buckets)\b| targets, each)")
# DOS's own limit, not VEXIL's: the path EXEC takes.
DOS_EXEC_PATH = 44


def header_number(path, name):
    """The number the C++ header at path gives name, in an enum or a #define."""
    match = re.search(rf"\b{name}\s*=\s*(\d+)\b|#define {name} (\d+)\b", path.read_text())
    if not match:
        raise SystemExit(f"{path}: defines no number {name}")
    return int(match.group(1) or match.group(2))


def map_symbols(path):
    """The symbols a linker map assigns: {name: value}."""
    return {name: int(value, 16)
            for value, name in re.findall(r"(?m)^\s+0x([0-9a-f]+)\s+(__\w+) = ", path.read_text())}


def program_figures(src, com=None, com_map=None, exe=None):
    """{fact: (value, unit)} of the program; the build's sizes only where its files are given."""
    limits = src / "platform" / "traits"
    # Names and words share one buffer size, the NUL included.
    name_size = header_number(src / "base" / "text.h", "NAME_SIZE")
    figures = {
        "name": (name_size - 1, 1),
        "name buffer": (name_size, 1),
        # A tail buffer keeps a count byte and a CR beside the tail.
        "tail": (header_number(src / "runner" / "execute.h", "TAIL_SIZE") - 2, 1),
        "processor line": (header_number(src / "platform" / "launch.h", "PROCESSOR_LINE_LIMIT"), 1),
        # The loader holds at most MAX_TEXT bytes: the makefile is smaller than MAX_TEXT + 1.
        "makefile": (int(re.search(r"MAX_TEXT = (\d+)", (src / "reader" / "loader.cpp").read_text())[1]) + 1, KB),
        "found name": (header_number(limits / "win.h", "FIND_NAME_SIZE") - 1, 1),
        "found name buffer": (header_number(limits / "host.h", "FIND_NAME_SIZE"), 1),
        "buckets dos": (header_number(limits / "dos.h", "NAME_INDEX_BUCKETS"), 1),
        "EXEC path": (DOS_EXEC_PATH, 1),
    }
    for platform in (HOST, DOS, WIN):
        figures[f"depth {platform}"] = (header_number(limits / f"{platform}.h", "MAX_MAKE_DEPTH"), 1)
        # A program path is as long as the platform allows, the NUL not counted.
        figures[f"path {platform}"] = (header_number(limits / f"{platform}.h", "PROGRAM_PATH_SIZE") - 1, 1)
    reserve = re.search(r"RESERVE = SIZE_T\{(\d+)\} << 20", (src / "os" / "win" / "heap.cpp").read_text())
    figures["heap win"] = (int(reserve[1]) * MB, MB)
    if com:
        figures["VEXIL.COM"] = (com.stat().st_size, KB)
    if exe:
        figures["VEXIL.EXE"] = (exe.stat().st_size, KB)
    if com_map:
        symbols = map_symbols(com_map)
        # The data segment of VEXIL.COM follows its code; the stack reserve lies above its
        # BSS, and the heap runs from there to 4 bytes below the top of the memory a run may
        # use (the segment's end or its budget's).
        segment = 0x10000
        figures["data segment"] = (segment, KB)
        figures["least memory"] = (symbols["__min_paragraphs"] * 16, KB)
        figures["largest memory"] = (symbols["__data_paragraph"] * 16 + symbols["__memory_top"], KB)
        # What a launch keeps of an empty heap: the PSP, code, data, BSS and stack.
        figures["kept memory"] = (symbols["__data_paragraph"] * 16 + symbols["__heap_start"], KB)
        figures["heap dos"] = (symbols["__memory_top"] - 4 - symbols["__heap_start"], KB)
        figures["least heap"] = (symbols["__min_heap"], KB)
        figures["stack reserve"] = (symbols["__stack_reserve"], KB)
    return figures


def states(text, value, unit, rounded_up=False):
    """Whether the stated text ("32", "about 13") gives value in unit, a plain figure rounded
    up to a whole unit when rounded_up."""
    number = int(text.split()[-1])
    if text.startswith("about "):
        return round(value / unit) == number
    if rounded_up:
        return math.ceil(value / unit) == number
    return number * unit == value


def check_part(name, text, platform, figures):
    """The problems of one part of a manual, its text with white space runs made one blank,
    read for platform; and the facts it names that the build given cannot check."""
    problems, unchecked, explained = [], set(), []
    for phrase, fact in STATEMENTS:
        for match in re.finditer(phrase, text):
            explained.append(match.span(1))
            key = f"{fact} {platform}" if f"{fact} {platform}" in figures else fact
            if key not in figures:
                unchecked.add(key)
            elif not states(match[1], *figures[key], rounded_up=fact in NEEDED):
                value, unit = figures[key]
                shown = value if unit == 1 else f"{value} bytes"
                problems.append(f"{name}: '{match[0]}' disagrees with the program's {key}: {shown}")
    for phrase in NOT_THE_PROGRAMS:
        explained += [match.span() for match in re.finditer(phrase, text)]
    for figure in FIGURE.finditer(text):
        if not any(start <= figure.start() < end for start, end in explained):
            context = text[max(0, figure.start() - 50):figure.end() + 10]
            problems.append(f"{name}: '{figure[0]}' is a figure no phrase of the check explains: '...{context}...'")
    return problems, unchecked


def check_figures(parts, figures):
    """The problems of the manuals' parts [(name, text, platform)], and the facts no given build
    could check."""
    problems, unchecked = [], set()
    for name, text, platform in parts:
        more, missed = check_part(name, re.sub(r"\s+", " ", text), platform, figures)
        problems += more
        unchecked |= missed
    return problems, unchecked
