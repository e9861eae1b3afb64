#!/usr/bin/env python3
"""Checks the two manuals against the program: VEXIL.TXT is a DOS text file (printable
ASCII, CR LF line ends, at most 79 columns) naming the banner the program prints, and each
manual's message table holds every halt and syntax-error text of the sources its build
compiles, and no message the program no longer has. The manual page is read as mandoc
renders it.

Exit code 0 when both manuals pass, 1 when either fails, 77 when mandoc is missing."""

import pathlib
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges
from script_edges import SKIP, finish, missing, options  # noqa: E402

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
                messages.setdefault(message, (pattern(message, open_ended), relative))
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
    for message, (regex, source) in messages.items():
        if not re.search(r"(?m)^[ \t]*" + regex, table):
            problems.append(f"{name}: the message table lacks {message!r} (src/{source})")
    for line in re.finditer(r"(?m)^[ \t]*((?:Halting|Syntax error) - .*)$", table):
        if not any(re.compile(regex, re.M).match(table, line.start(1)) for regex, _ in messages.values()):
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


def main():
    args = options(__doc__, [("--src", "the source folder, src/"), ("--dos-manual", "VEXIL.TXT"),
                             ("--page", "the manual page vexil.1"),
                             ("--banner", "the banner line VEXIL prints first")]).parse_args()
    if missing(shutil.which("mandoc"), "mandoc is not installed, so the manual page cannot be rendered"):
        return SKIP
    src = pathlib.Path(args.src)
    data = pathlib.Path(args.dos_manual).read_bytes()
    problems = check_dos_form("VEXIL.TXT", data)
    text = data.decode("ascii", "replace")
    if args.banner not in text:
        problems.append(f"VEXIL.TXT: does not name the banner {args.banner!r}")
    problems += check_table("VEXIL.TXT", section(text, r"^\d+\.\s+MESSAGES\r?$", r"^\d+\.\s+[A-Z]"),
                            program_messages(src, "dos"))
    problems += check_table("vexil.1", section(rendered_page(args.page), r"^DIAGNOSTICS$", r"^[A-Z]"),
                            program_messages(src, "host"))
    return finish(problems, "both manuals pass")


if __name__ == "__main__":
    sys.exit(main())
