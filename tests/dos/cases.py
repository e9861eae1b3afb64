"""The shared end-to-end cases (tests/cases/FORMAT.md) read for the emulator runner, as
strictly as the Linux runner reads them: a case that breaks the format keeps the reason in
`error` and fails, instead of silently testing nothing.

Case files beside this runner may also use `fcb-program PATH CODE`: a program fixture that
prints its two FCBs after its tail, which only DOS fills."""

import calendar
import dataclasses
import pathlib
import re

NAME = re.compile(r"[A-Za-z0-9_-]+")
DEFAULT_STAMP = calendar.timegm((2000, 1, 1, 0, 0, 0))


@dataclasses.dataclass
class Fixture:
    kind: str  # "file", "program", "fcb-program", "toucher" or "processor"
    path: str
    content: bytes = b""
    stamp: int = DEFAULT_STAMP
    setting: str = ""  # the program's exit code, or the toucher's target


@dataclasses.dataclass
class Case:
    name: str
    source: str
    only: str = ""
    args: list = dataclasses.field(default_factory=list)
    env: list = dataclasses.field(default_factory=list)
    fixtures: list = dataclasses.field(default_factory=list)
    stdout: list = None
    stderr: list = None
    exit: int = None
    expect_files: list = dataclasses.field(default_factory=list)  # (path, lines)
    error: str = ""

    def fail(self, line, why):
        if not self.error:
            self.error = f"{self.source.rsplit(':', 1)[0]}:{line}: {why}"


def parse_stamp(date, time):
    """Seconds since the epoch for a UTC stamp of 1980-2107 with even seconds, or None."""
    match = re.fullmatch(r"(\d{4})-(\d\d)-(\d\d)", date), re.fullmatch(r"(\d\d):(\d\d):(\d\d)", time)
    if not all(match):
        return None
    year, month, day = (int(x) for x in match[0].groups())
    hour, minute, second = (int(x) for x in match[1].groups())
    if not (1980 <= year <= 2107 and 1 <= month <= 12 and 1 <= day <= 31 and hour < 24
            and minute < 60 and second < 60 and second % 2 == 0):
        return None
    return calendar.timegm((year, month, day, hour, minute, second))


def exit_code(word):
    return int(word) if re.fullmatch(r"\d{1,3}", word) and int(word) <= 255 else None


class Reader:
    def __init__(self, path, extensions):
        self.path = path
        self.lines = path.read_bytes().split(b"\n")
        if self.lines and self.lines[-1] == b"":
            self.lines.pop()
        self.extensions = extensions
        self.at = 0

    def text(self, index):
        return self.lines[index].decode("latin-1")

    def starts_case(self, index):
        return self.lines[index].startswith(b"###")

    def block(self, case):
        """The lines after the current one up to "end"; leaves the cursor on the "end"."""
        opened, content = self.at, []
        for self.at in range(self.at + 1, len(self.lines)):
            if self.lines[self.at] == b"end":
                return content
            if self.starts_case(self.at):
                self.at -= 1
                break
            content.append(self.lines[self.at])
        case.fail(opened + 1, 'the block has no line "end"')
        return content

    def read_case(self):
        name = self.text(self.at)[3:].strip()
        case = Case(name=name, source=f"{self.path}:{self.at + 1}")
        if not NAME.fullmatch(name):
            case.fail(self.at + 1, "a case name holds letters, digits, '_' and '-' only")
        seen = set()
        self.at += 1
        while self.at < len(self.lines) and not self.starts_case(self.at):
            line = self.text(self.at)
            if line and not line.startswith("//"):
                self.directive(case, line, seen)
            self.at += 1
        for needed in ("stdout", "stderr", "exit"):
            if needed not in seen:
                case.fail(self.at, f"the case gives no {needed}")
        return case

    def directive(self, case, line, seen):
        keyword, _, rest = line.partition(" ")
        words = rest.split()
        number = self.at + 1
        if keyword in ("args", "stdout", "stderr", "exit"):
            if keyword in seen:
                case.fail(number, f"a second {keyword}")
            seen.add(keyword)
        if keyword == "args":
            case.args = words
        elif keyword == "env":
            if "=" not in rest:
                case.fail(number, "an env string holds NAME=value")
            case.env.append(rest)
        elif keyword == "only":
            if words not in (["host"], ["dos"]):
                case.fail(number, "only host or only dos")
            else:
                case.only = words[0]
        elif keyword == "file":
            self.file(case, words)
        elif keyword in ("program", "processor") or (keyword == "fcb-program" and self.extensions):
            if len(words) != 2 or exit_code(words[1]) is None:
                case.fail(number, f"{keyword} PATH CODE")
            else:
                case.fixtures.append(Fixture(keyword, words[0], setting=words[1]))
        elif keyword == "toucher":
            if len(words) != 2:
                case.fail(number, "toucher PATH TARGET")
            else:
                case.fixtures.append(Fixture("toucher", words[0], setting=words[1]))
        elif keyword in ("stdout", "stderr"):
            if words:
                case.fail(number, f"{keyword} takes no words")
            setattr(case, keyword, self.block(case))
        elif keyword == "exit":
            case.exit = exit_code(words[0]) if len(words) == 1 else None
            if case.exit is None:
                case.fail(number, "exit CODE")
        elif keyword == "expect-file":
            if len(words) != 1:
                case.fail(number, "expect-file PATH")
            case.expect_files.append((words[0] if words else "", self.block(case)))
        else:
            case.fail(number, f'unknown directive "{keyword}"')

    def file(self, case, words):
        number = self.at + 1
        fixture = Fixture("file", words[0] if words else "")
        noeol = crlf = False
        i = 1
        while i < len(words):
            if words[i] == "noeol":
                noeol = True
            elif words[i] == "crlf":
                crlf = True
            elif i + 1 < len(words) and parse_stamp(words[i], words[i + 1]) is not None:
                fixture.stamp = parse_stamp(words[i], words[i + 1])
                i += 1
            else:
                case.fail(number, "file PATH [YYYY-MM-DD hh:mm:ss with even seconds] [noeol] [crlf]")
            i += 1
        if not words:
            case.fail(number, "file PATH")
        end = b"\r\n" if crlf else b"\n"
        content = self.block(case)
        fixture.content = end.join(content) + (end if content and not noeol else b"")
        case.fixtures.append(fixture)


def read_cases(folder, extensions=False):
    """Every case of the *.case files of folder, in file name order."""
    cases = []
    for path in sorted(pathlib.Path(folder).glob("*.case")):
        reader = Reader(path, extensions)
        while reader.at < len(reader.lines):
            if reader.starts_case(reader.at):
                cases.append(reader.read_case())
            else:
                reader.at += 1
    return cases
