#!/usr/bin/env python3
"""Checks the manuals against the program: VEXIL.TXT is a DOS text file (printable ASCII,
CR LF line ends, at most 79 columns) naming the banner the program prints; the message
tables of VEXIL.TXT and the manual page hold every halt and syntax-error text of the sources
their build compiles, and no message the program no longer has; every message the manuals
quote elsewhere is the start of one of the program's; and every size and limit that they,
the README, WINDOWS.TXT and the LSM state is the program's (figures.py). The manual page
is read as mandoc renders it. Without the built VEXIL.COM, its memory map and VEXIL.EXE, the
sizes of those are not checked, and the check says so.

Exit code 0 when all pass, 1 when any fails, 77 when mandoc is missing."""

import pathlib
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges
from script_edges import SKIP, finish, missing, options  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
from figures import DOS, HOST, WIN, check_figures, program_figures  # noqa: E402

WIDTH = 79
MESSAGE_START = re.compile(r'"(?:\\n)*(?:Halting|Syntax error) - ')
PLACEHOLDER = re.compile(r"%-?\d*l?[sdu]")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}
# Sources of the other platform.
LEFT_OUT = {"dos": ("os/host/",), "host": ("os/dos/",)}


def literal(text, at):
    """The decoded C string literal whose opening quote is at text[at], and the index after it."""
    out, i = "", at + 1
    while text[i] != '"':
        if text[i] == "\\":
            out += ESCAPES.get(text[i + 1], text[i + 1])
            i += 2
        else:
            out += text[i]
            i += 1
    return out, i + 1


def message_texts(text):
    """Every message of one source file: its adjacent literals joined, and whether more
    text is added to it at run time (a literal followed by "+")."""
    texts = []
    for start in MESSAGE_START.finditer(text):
        message, i = literal(text, start.start())
        while True:
            while i < len(text) and text[i].isspace():
                i += 1
            if i < len(text) and text[i] == '"':
                more, i = literal(text, i)
                message += more
            else:
                break
        texts.append((message.strip("\r\n"), i < len(text) and text[i] == "+"))
    return texts


def opening(message, open_ended):
    """A regular expression for any opening of the message, whole words at a time, each
    placeholder any word: what a manual may quote of it."""
    words = [r"\S+".join(re.escape(piece) for piece in PLACEHOLDER.split(word)) for word in message.split()]
    if open_ended:
        words.append(r"\S+")
    regex = ""
    for word in reversed(words[1:]):
        regex = rf"(?: {word}{regex})?"
    return re.compile(words[0] + regex)


# A message quoted in running text: from its opening quote to the closing one.
QUOTED = re.compile(r"([`\"'])((?:Halting|Syntax error) - [^`\"']*)\1")


def check_quotes(name, text, messages):
    """Every message quoted in text is the opening of one of the program's messages."""
    openings = [opening(message, open_ended) for message, (_, _, open_ended) in messages.items()]
    return [f"{name}: quotes {quote[2]!r}, which no message of the program begins with"
            for quote in QUOTED.finditer(re.sub(r"\s+", " ", text))
            if not any(regex.fullmatch(quote[2].strip()) for regex in openings)]


def pattern(message, open_ended):
    """A regular expression for the message as a manual shows it: any word for each
    placeholder, any run of white space (a line break and indent included) for each."""
    parts = []
    for n, piece in enumerate(PLACEHOLDER.split(message)):
        if n:
            parts.append(r"\S+")
        parts += [r"\s+" if re.fullmatch(r"\s+", bit) else re.escape(bit) for bit in re.split(r"(\s+)", piece) if bit]
    if open_ended:
        parts.append(r"\S+")
    return "".join(parts) + r"[ \t]*\r?$"


def program_messages(src, build):
    messages = {}
    for path in sorted(src.rglob("*")):
        relative = path.relative_to(src).as_posix()
        if path.suffix in (".cpp", ".h") and not relative.startswith(LEFT_OUT[build]):
            for message, open_ended in message_texts(path.read_text(encoding="latin-1")):
                messages.setdefault(message, (pattern(message, open_ended), relative, open_ended))
    return messages


def section(text, heading, next_heading):
    """The text from the line matching heading to the next line matching next_heading."""
    start = re.search(heading, text, re.M)
    if not start:
        return ""
    end = re.compile(next_heading, re.M).search(text, start.end())
    return text[start.end():end.start() if end else len(text)]


def check_table(name, table, messages):
    problems = []
    for message, (regex, source, _) in messages.items():
        if not re.search(r"(?m)^[ \t]*" + regex, table):
            problems.append(f"{name}: the message table lacks {message!r} (src/{source})")
    for line in re.finditer(r"(?m)^[ \t]*((?:Halting|Syntax error) - .*)$", table):
        if not any(re.compile(regex, re.M).match(table, line.start(1)) for regex, _, _ in messages.values()):
            problems.append(f"{name}: {line.group(1).strip()!r} is no message of the program")
    return problems


def check_dos_form(name, data):
    problems = []
    if re.search(rb"[^\x20-\x7e\r\n]", data):
        problems.append(f"{name}: holds bytes other than printable ASCII, CR and LF")
    if re.search(rb"(?<!\r)\n|\r(?!\n)", data) or not data.endswith(b"\r\n"):
        problems.append(f"{name}: not every line ends with CR LF")
    for number, line in enumerate(data.split(b"\r\n"), 1):
        if len(line) > WIDTH:
            problems.append(f"{name}: line {number} has {len(line)} columns, more than {WIDTH}")
    return problems


def rendered_page(page):
    output = subprocess.run(["mandoc", "-Tascii", "-Owidth=78", str(page)], check=True,
                            capture_output=True).stdout.decode("ascii", "replace")
    return re.sub(r".\x08", "", output)  # bold and underline are overstruck characters


def readme_parts(text):
    """The README's sections [(name, text, platform)], each read for the platform it is about."""
    parts = []
    for part in re.split(r"(?m)^(?=## )", text.replace("`", "").replace("**", "")):
        heading = part.split("\n", 1)[0]
        platform = DOS if "MS-DOS" in heading else WIN if "Windows" in heading else HOST
        parts.append((f"README.md ({heading.lstrip('# ') or 'opening'})", part, platform))
    return parts


def main():
    parser = options(__doc__, [("--src", "the source folder, src/"), ("--dos-manual", "VEXIL.TXT"),
                               ("--page", "the manual page vexil.1"), ("--readme", "README.md"),
                               ("--windows-notes", "WINDOWS.TXT.in"), ("--lsm", "VEXIL.LSM.in"),
                               ("--banner", "the banner line VEXIL prints first")])
    for option, meaning in (("--com", "the built VEXIL.COM"), ("--com-map", "the linker map of VEXIL.COM"),
                            ("--exe", "the built VEXIL.EXE")):
        parser.add_argument(option, type=pathlib.Path, help=meaning)
    args = parser.parse_args()
    if missing(shutil.which("mandoc"), "mandoc is not installed, so the manual page cannot be rendered"):
        return SKIP
    src = pathlib.Path(args.src)
    data = pathlib.Path(args.dos_manual).read_bytes()
    problems = check_dos_form("VEXIL.TXT", data)
    text = data.decode("ascii", "replace")
    if args.banner not in text:
        problems.append(f"VEXIL.TXT: does not name the banner {args.banner!r}")
    dos_messages, host_messages = program_messages(src, "dos"), program_messages(src, "host")
    problems += check_table("VEXIL.TXT", section(text, r"^\d+\.\s+MESSAGES\r?$", r"^\d+\.\s+[A-Z]"),
                            dos_messages)
    page = rendered_page(args.page)
    problems += check_table("vexil.1", section(page, r"^DIAGNOSTICS$", r"^[A-Z]"), host_messages)
    readme = pathlib.Path(args.readme).read_text()
    notes = pathlib.Path(args.windows_notes).read_text()
    # The README speaks of every build: it may quote the messages of any.
    every_message = {**host_messages, **dos_messages}
    for name, manual, messages in (("VEXIL.TXT", text, dos_messages), ("vexil.1", page, host_messages),
                                   ("README.md", readme, every_message), ("WINDOWS.TXT", notes, host_messages)):
        problems += check_quotes(name, manual, messages)
    parts = [("VEXIL.TXT", text, DOS), ("vexil.1", page, HOST), ("WINDOWS.TXT", notes, WIN),
             ("VEXIL.LSM", pathlib.Path(args.lsm).read_text(), DOS)] + readme_parts(readme)
    more, unchecked = check_figures(parts, program_figures(src, args.com, args.com_map, args.exe))
    if unchecked:
        print(f"not checked without the build: {', '.join(sorted(unchecked))}")
    return finish(problems + more, "the manuals pass")


if __name__ == "__main__":
    sys.exit(main())
