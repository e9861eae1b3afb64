"""The one reader of the end-to-end case files (tests/cases/FORMAT.md) for every platform's
runner. It is strict: a case that breaks the format keeps the reason in `error` and fails,
because a lenient reader would let a mistyped case pass without testing anything."""

import calendar
import dataclasses
import pathlib
import re

NAME = re.compile(r"[A-Za-z0-9_-]+")
DEFAULT_STAMP = calendar.timegm((2000, 1, 1, 0, 0, 0))
# "dos" is the emulator on either of its drives: "dos-folder" only on the host folder it
# mounts, "dos-disk" only on the FAT disk image.
PLATFORMS = ("host", "dos", "dos-folder", "dos-disk", "win")
DOS_PLATFORMS = ("dos", "dos-folder", "dos-disk")
ATTRIBUTES = ("hidden", "system", "executable")
DISK_ATTRIBUTES = ("hidden", "system")
FILE_USAGE = "file PATH [YYYY-MM-DD hh:mm:ss[.fraction]] [noeol] [crlf] [hidden] [system] [executable]"
TOUCHER_USAGE = "toucher PATH TARGET [YYYY-MM-DD hh:mm:ss[.fraction]]"
WIDEST_CODE = 2**32 - 1  # what a Windows program can end with


@dataclasses.dataclass
class Fixture:
    kind: str  # "file", "program", "fcb-program", "log-program", "toucher" or "processor"
    path: str
    content: bytes = b""  # file: the bytes to write
    stamp: int = DEFAULT_STAMP  # seconds since the epoch, UTC
    nanoseconds: int = 0  # past that second
    code: int = 0  # programs and processor: the exit code
    target: str = ""  # toucher: the file whose stamp it sets
    touch_to: int = None  # toucher: the stamp it sets, in nanoseconds since the epoch; None: now
    attributes: tuple = ()  # file: "hidden", "system", "executable"

    @property
    def stamp_ns(self):
        """The stamp in nanoseconds since the epoch, for os.utime(ns=...)."""
        return self.stamp * 10**9 + self.nanoseconds


@dataclasses.dataclass
class Case:
    suite: str  # the file's name without ".case"
    name: str
    source: str  # "file:line" of the "###" line, for messages
    only: tuple = ()  # empty, or the PLATFORMS the case runs on
    args: list = dataclasses.field(default_factory=list)  # str
    env: list = dataclasses.field(default_factory=list)  # str, "NAME=value"
    fixtures: list = dataclasses.field(default_factory=list)
    stdout: list = None  # bytes lines
    stderr: list = None
    exit: int = None
    expect_files: list = dataclasses.field(default_factory=list)  # (path, bytes lines)
    error: str = ""

    @property
    def full_name(self):
        return f"{self.suite}.{self.name}"

    def runs_on(self, *platforms):
        """Whether a runner that shows these platforms runs the case."""
        return not self.only or any(platform in self.only for platform in platforms)

    def fail(self, line, why):
        if not self.error:
            self.error = f"{self.source.rsplit(':', 1)[0]}:{line}: {why}"


def parse_stamp(date, time):
    """(seconds since the epoch, nanoseconds past them) for a UTC stamp of 1980-2107 whose
    seconds may carry a fraction of up to nine digits, or None."""
    match = (re.fullmatch(r"(\d{4})-(\d\d)-(\d\d)", date),
             re.fullmatch(r"(\d\d):(\d\d):(\d\d)(?:\.(\d{1,9}))?", time))
    if not all(match):
        return None
    year, month, day = (int(x) for x in match[0].groups())
    hour, minute, second = (int(x) for x in match[1].groups()[:3])
    if not (1980 <= year <= 2107 and 1 <= month <= 12 and 1 <= day <= 31 and hour < 24
            and minute < 60 and second < 60):
        return None
    fraction = match[1].group(4) or ""
    return calendar.timegm((year, month, day, hour, minute, second)), int(fraction.ljust(9, "0"))


def exit_code(word, limit=255):
    digits = len(str(limit))
    return int(word) if re.fullmatch(rf"\d{{1,{digits}}}", word) and int(word) <= limit else None


def path_and_words(rest):
    """The PATH that begins rest, which double quotes may enclose so that it holds blanks,
    and the words after it; None for the PATH of a quote left open."""
    if not rest.startswith('"'):
        words = rest.split()
        return (words[0] if words else ""), words[1:]
    close = rest.find('"', 1)
    if close < 0:
        return None, []
    return rest[1:close], rest[close + 1:].split()


class Reader:
    """Reads the cases of one file; the cursor `at` is an index into its lines."""

    def __init__(self, path):
        self.path = path
        self.suite = path.stem
        self.lines = path.read_bytes().split(b"\n")
        if self.lines and self.lines[-1] == b"":
            self.lines.pop()
        self.at = 0

    def cases(self):
        while self.at < len(self.lines):
            if self.starts_case(self.at):
                yield self.read_case()
            else:
                self.at += 1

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
        case = Case(suite=self.suite, name=name, source=f"{self.path}:{self.at + 1}")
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
        # Only DOS fills the FCBs, so a case that shows them cannot run anywhere else; only a
        # disk image holds hidden and system files; only Linux has a run bit apart from a
        # name's extension; only Windows hands a program its path in its command line, and
        # exit codes wider than 8 bits.
        if any(f.kind == "fcb-program" for f in case.fixtures) and not (
                case.only and all(platform in DOS_PLATFORMS for platform in case.only)):
            case.fail(self.at, "a case with an fcb-program runs only on DOS")
        if any(set(f.attributes) & set(DISK_ATTRIBUTES) for f in case.fixtures) and case.only != ("dos-disk",):
            case.fail(self.at, "a case with a hidden or system file is marked only dos-disk")
        if any("executable" in f.attributes for f in case.fixtures) and case.only != ("host",):
            case.fail(self.at, "a case with an executable file is marked only host")
        wide = any(f.kind == "log-program" or f.code > 255 for f in case.fixtures)
        if wide and case.only != ("win",):
            case.fail(self.at, "a case with a log-program or an exit code above 255 is marked only win")
        # The emulator ignores DOS's call that sets a stamp, so its toucher can only write now.
        if any(f.touch_to is not None for f in case.fixtures) and case.runs_on(*DOS_PLATFORMS):
            case.fail(self.at, "a case with a toucher that sets a stamp is marked only host or win")
        return case

    def directive(self, case, line, seen):
        keyword, _, rest = line.partition(" ")
        words = rest.split()
        path, after = path_and_words(rest)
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
            if case.only or not words or any(w not in PLATFORMS for w in words) or len(set(words)) < len(words):
                case.fail(number, "one line only followed by some of " + " ".join(PLATFORMS))
            else:
                case.only = tuple(words)
        elif keyword == "file":
            self.file(case, path, after)
        elif keyword in ("program", "fcb-program", "log-program", "processor"):
            if not path or len(after) != 1 or exit_code(after[0], WIDEST_CODE) is None:
                case.fail(number, f"{keyword} PATH CODE")
            else:
                case.fixtures.append(Fixture(keyword, path, code=exit_code(after[0], WIDEST_CODE)))
        elif keyword == "toucher":
            stamp = parse_stamp(*after[1:]) if len(after) == 3 else None
            if not path or len(after) not in (1, 3) or (len(after) == 3 and stamp is None):
                case.fail(number, TOUCHER_USAGE)
            else:
                touch_to = stamp[0] * 10**9 + stamp[1] if stamp else None
                case.fixtures.append(Fixture("toucher", path, target=after[0], touch_to=touch_to))
        elif keyword in ("stdout", "stderr"):
            if words:
                case.fail(number, f"{keyword} takes no words")
            setattr(case, keyword, self.block(case))
        elif keyword == "exit":
            case.exit = exit_code(words[0]) if len(words) == 1 else None
            if case.exit is None:
                case.fail(number, "exit CODE")
        elif keyword == "expect-file":
            if not path or after:
                case.fail(number, "expect-file PATH")
            case.expect_files.append((path or "", self.block(case)))
        else:
            case.fail(number, f'unknown directive "{keyword}"')

    def file(self, case, path, words):
        number = self.at + 1
        fixture = Fixture("file", path or "")
        noeol = crlf = False
        i = 0
        while i < len(words):
            if words[i] == "noeol":
                noeol = True
            elif words[i] == "crlf":
                crlf = True
            elif words[i] in ATTRIBUTES and words[i] not in fixture.attributes:
                fixture.attributes += (words[i],)
            elif i + 1 < len(words) and parse_stamp(words[i], words[i + 1]) is not None:
                fixture.stamp, fixture.nanoseconds = parse_stamp(words[i], words[i + 1])
                i += 1
            else:
                case.fail(number, FILE_USAGE)
            i += 1
        if not path:
            case.fail(number, "file PATH")
        end = b"\r\n" if crlf else b"\n"
        content = self.block(case)
        fixture.content = end.join(content) + (end if content and not noeol else b"")
        case.fixtures.append(fixture)


def read_cases(folder):
    """Every case of the *.case files of folder, in file name order. A name taken twice is an
    error of the later case, which is renamed NAME_again so that both can be reported."""
    paths = sorted(pathlib.Path(folder).glob("*.case"))
    if not paths:
        return [Case(suite="table", name="no_case_files", source=str(folder),
                     error=f"no *.case file in {folder}")]
    cases, names = [], set()
    for path in paths:
        for case in Reader(path).cases():
            if case.name in names:
                case.error = case.error or f"{case.source}: the name {case.name} is taken"
                case.name += "_again"
            names.add(case.name)
            cases.append(case)
    return cases
