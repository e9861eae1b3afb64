"""Hostile input on the host: oversize tokens and rule lines, odd bytes, makefiles that are no
ordinary file, a sparse makefile of 4 GiB, pipes, a chain as deep as a makefile can hold, deep
chains under small stacks, a long PATH, broken command processors, and closed or broken
output. Each run must end with a
clear halt or a correct result, never a crash or a hang, and must leave the user's files as
they were. Runs a case can state are cases; the others, whose plumbing no case file can
state, are checks."""

import os
import re
import shutil
import resource

from case_reader import DEFAULT_STAMP, Case, Fixture
from compare import BANNER_LINE, difference

SUITE = "hostile"
OLDER = DEFAULT_STAMP
NEWER = DEFAULT_STAMP + 3600


def case(name, fixtures, stderr, exit_code):
    """A case run without arguments that prints only the banner on standard output."""
    made = Case(suite=SUITE, name=name, source=f"generated: {name}", stdout=[BANNER_LINE],
                stderr=stderr, exit=exit_code)
    made.fixtures = fixtures
    return made


def chain(length):
    """A makefile of targets t0, t1, ... each depending on the next, length rule lines."""
    return b"".join(b"t%d : t%d\n" % (i, i + 1) for i in range(length))


def deepest_chain():
    """The chain of as many rule lines as a makefile holds, and its length."""
    lines, size = [], 0
    while size < 65000:
        lines.append(b"t%d : t%d\n" % (len(lines), len(lines) + 1))
        size += len(lines[-1])
    return b"".join(lines), len(lines)


def hostile_cases(depth):
    """The cases of oversize lines, and those at the host's nesting limit depth."""
    dependents = [f"d{i}" for i in range(10000)]
    deepest, length = deepest_chain()
    too_deep = case("chain_as_deep_as_a_makefile_holds_halts_cleanly", [Fixture("file", "makefile", deepest)],
                    [b"Halting - The dependencies of t%d are nested too deeply" % depth], 255)
    if length <= depth:
        too_deep.error = f"a makefile holds a chain of {length} targets, not deeper than the limit {depth}"
    return [
        case("token_of_10000_characters_halts_naming_its_line",
             [Fixture("file", "makefile", b"all : a\n" + b"x" * 10000 + b" : b\n")],
             [b"Halting - A name longer than 79 characters stands on line 2"], 255),
        case("rule_line_of_10000_dependents_is_made",
             [Fixture("file", name) for name in dependents]
             + [Fixture("file", "makefile", ("all : " + " ".join(dependents) + "\n").encode()),
                Fixture("file", "all", stamp=NEWER)],
             [b"ALL  Already up to date"], 0),
        too_deep,
        # Every target of the chain is missing, so each is out of date, and none has commands.
        case("chain_within_the_limit_is_made",
             [Fixture("file", "makefile", chain(depth - 1)), Fixture("file", f"t{depth - 1}")], [], 0),
    ]


class Skipped(Exception):
    """The check cannot show anything on this host."""


class Check:
    """The sandbox of one check and the failures it found."""

    def __init__(self, box, banner):
        self.box = box
        self.banner_line = banner + b"\r\n"
        self.report = ""

    def same(self, what, expected, actual):
        if expected != actual:
            self.report += difference(what, expected, actual) if isinstance(actual, bytes) else (
                f"  {what}: {actual!r}, expected {expected!r}\n")

    def holds(self, what, truth):
        if not truth:
            self.report += f"  {what} does not hold\n"

    def outcome(self, run, out, err, code):
        self.same("standard output", out, run[0])
        self.same("standard error", err, run[1])
        self.same("exit code", code, run[2])

    def halt(self, run, err):
        self.outcome(run, self.banner_line, err, 255)

    def private(self, name):
        return self.box.private(name).read_bytes()


def name(data):
    """A file name of raw bytes, as the host's file functions take it."""
    return os.fsdecode(data)


def bytes_above_127_pass_through_unchanged(check):
    box = check.box
    box.write("makefile", b"all\xe9 : a\xff\n", OLDER)
    box.write(name(b"all\xe9"), b"", NEWER)
    box.write(name(b"a\xff"), b"", OLDER)
    out, err, code = box.run(["-d"], {})
    check.holds("the dump lists the names as written", b"TARGET:\tALL\xe9\r\nDEPNT:\ta\xff\r\n" in out)
    check.same("standard error", b"ALL\xe9  Already up to date\r\n", err)
    check.same("exit code", 0, code)


def makefiles_that_are_no_ordinary_file(check):
    box = check.box
    (box.folder / "sub").mkdir()
    os.symlink("loop2", box.folder / "loop1")
    os.symlink("loop1", box.folder / "loop2")
    check.halt(box.run(["-f", "sub"], {}), b"Halting - Cannot open the makefile: sub\r\n")
    check.halt(box.run(["-f", "loop1"], {}), b"Halting - Cannot open the makefile: loop1\r\n")
    check.halt(box.run(["-f", "/dev/null"], {}), b"Halting - The user did not specify a target and the\r\n"
               b"    makefile did not contain a target\r\n")


def unreadable_makefile(check):
    if os.geteuid() == 0:
        raise Skipped("root reads every file")
    check.box.write("makefile", b"all :\n", OLDER, mode=0)
    check.halt(check.box.run([], {}), b"Halting - Cannot open the makefile: makefile\r\n")


def makefile_from_a_pipe_is_read_to_its_end_within_the_limit(check):
    check.box.write("all", b"", NEWER)
    # A pipe has no size to check beforehand: more than 65,535 bytes are refused as read.
    for feed, code, err in (("printf 'all :\\n'", 0, b"ALL  Already up to date\r\n"),
                            ("head -c 70000 /dev/zero | tr '\\0' '#'", 255,
                             b"Halting - Out of memory,  makefile too large\r\n")):
        check.same("exit code", code, check.box.shell(feed + ' | "$V" -f /dev/stdin >../out 2>../err'))
        check.same("standard error", err, check.private("err"))


def makefile_length_is_that_of_the_opened_file(check):
    """Not the low 32 bits of its size, nor the size of another file that a directory search
    for the name (a wildcard) matches."""
    box = check.box
    box.write("all", b"", NEWER)
    box.write("huge", b"all :\n#" + b"x" * 27 + b"\n", OLDER)  # 35 bytes, then zeros
    os.truncate(box.folder / "huge", (1 << 32) + 35)
    check.halt(box.run(["-f", "huge"], {}), b"Halting - Out of memory,  makefile too large\r\n")
    box.write("mk*", b"all :\n", OLDER)
    box.write("mk!", b"x\n", OLDER)  # sorts first among the names mk* matches
    check.outcome(box.run(["-f", "mk*"], {}), check.banner_line, b"ALL  Already up to date\r\n", 0)


def deep_chains_under_small_stacks_complete_or_halt(check):
    """A chain of 1,998 targets, the last with a command line, under stack limits from 256 KB
    up: made to its end or halted on its nesting, never ended by a signal; under the usual
    8 MB made to its end."""
    box = check.box
    box.write("makefile", chain(1997) + b"t1997 : leaf\n\techo deep\n", OLDER)
    box.write("leaf", b"", OLDER)
    made = check.banner_line + b"\r\necho deep\r\ndeep\n"
    for kilobytes in (256, 512, 1024, 8192):
        def small_stack(size=kilobytes * 1024):
            resource.setrlimit(resource.RLIMIT_STACK, (size, size))

        out, err, code = box.run([], {b"COMSPEC": b"/bin/sh"}, small_stack)
        halted = re.fullmatch(rb"Halting - The dependencies of t\d+ are nested too deeply\r\n", err)
        complete = (code, out, err) == (0, made, b"")
        check.holds(f"under {kilobytes} KB: exit 0 and the command ran, or a halt on the nesting "
                    f"(exit {code}, {err!r})", complete or (kilobytes < 8192 and code == 255
                                                            and out == check.banner_line and halted))


SEARCH_ONLY_USER = 47125  # an id no process of this machine runs as, for a root that reads all

# makefile, arguments, the files of the folder D that may be searched but not read (newer
# than C.C, older than B.C), standard output after the banner, standard error, exit code
SEARCH_ONLY_ROWS = [
    # a dependent found as written, then made under its upper-cased name
    (b"all : d/a.c\n\techo made\n", ["-s"], ["a.c"], b"\r\necho made\r\nmade\n", b"", 0),
    # a target searched by its upper-cased name is found in its lower case
    (b"d/out.o : c.c\n\techo remade\n", ["-s"], ["out.o"], b"", b"D/OUT.O  Already up to date\r\n", 0),
    # after a command line ran, the second rule line's entry is searched again by its
    # upper-cased name, found again: up to date against c.c
    (b"all : d/Main.c\n\techo all\nd/Main.c : b.c\n\techo one\nd/Main.c : c.c\n\techo two\n", ["-s"],
     ["Main.c"], b"\r\necho one\r\none\n\r\necho all\r\nall\n", b"", 0),
    # a name of up to 12 letters is found in any spelling, each tried with a stat
    (b"all : d/MAIN.C\n\techo made\n", ["-s"], ["Main.c"], b"\r\necho made\r\nmade\n", b"", 0),
    # a longer one in the makefile's own spellings of it, or in lower case: the second rule
    # line's entry, searched again by its upper-cased name after a line ran, is up to date
    (b"all : d/LongerNamesX.c\n\techo all\nd/LongerNamesX.c : b.c\n\techo one\nd/LongerNamesX.c : c.c\n"
     b"\techo two\n", ["-s"], ["LongerNamesX.c"], b"\r\necho one\r\none\n\r\necho all\r\nall\n", b"", 0),
    # a folder of a longer name, reached in a spelling the makefile writes elsewhere, is found
    # by every search of the name, not only by the first one of a generation
    (b"all : one two\n\techo all\none : d/LONGERFOLDERX/f.c\ntwo : d/LONGERFOLDERX/f.c\n"
     b"other : d/LongerFolderX/f.c\n", ["-s"], ["LongerFolderX/f.c"], b"\r\necho all\r\nall\n", b"", 0),
    # what needs a listing cannot be found: a longer name in a spelling the makefile does not
    # write, and a program, which is located by a wildcard (D\TOOL.???)
    (b"all : d/LONGERNAMESX.C\n", [], ["LongerNamesX.c"], b"", b"Halting - Cannot make d/LONGERNAMESX.C\r\n",
     255),
    (b"all :\n\td\\tool\n", [], ["TOOL.EXE"], b"\r\nd\\tool\r\n", b"Halting - cannot locate the command\r\n", 255),
]


def folder_searched_but_not_read(check):
    """Files in a folder that VEXIL's user may search but not list (mode 311), as far as
    names can be found without a listing."""
    if os.geteuid() == 0:
        def as_user():
            os.setgid(SEARCH_ONLY_USER)
            os.setuid(SEARCH_ONLY_USER)
    else:
        as_user = None
    box = check.box
    for folder in (box.root, box.folder):
        folder.chmod(0o755)
    box.write("b.c", b"", NEWER)
    box.write("c.c", b"", OLDER)
    for makefile, args, files, out, err, code in SEARCH_ONLY_ROWS:
        shutil.rmtree(box.folder / "d", ignore_errors=True)
        for name in files:
            box.write(f"d/{name}", b"", OLDER + 1800)
        (box.folder / "d").chmod(0o311)
        box.write("makefile", makefile, OLDER)
        run = box.run(args, {b"COMSPEC": b"/bin/sh"}, as_user)
        (box.folder / "d").chmod(0o755)
        check.outcome(run, check.banner_line + out, err, code)


def path_of_50_parts_keeps_every_part(check):
    box = check.box
    path = ";".join(("makefile" if i == 7 else "D") + str(i) for i in range(50))
    box.write("D49/CC.EXE", b"#!/bin/sh\nprintf 'ran\\r\\n'\n", OLDER, mode=0o755)
    box.write("makefile", b"all :\n\tcc\n", OLDER)
    out, _, code = box.run(["-d"], {b"PATH": path.encode()})
    check.holds("the dump shows part 50 and the program found there",
                b"PATH part 50 = D49\r\n\r\nD49\\CC.EXE \r\nran\r\n" in out)
    check.same("exit code", 0, code)


def file_name_longer_than_a_record_holds_halts_naming_it(check):
    box = check.box
    long_name = "lib" + "x" * 80 + ".c"
    box.write("makefile", b"", OLDER)
    box.write(long_name, b"", OLDER)
    err = b"Halting - A file name is too long: " + long_name.encode() + b"\r\n"
    check.halt(box.run(["lib*.c"], {}), err)
    # A makefile of such a name opens, but its directory entry cannot be read.
    check.halt(box.run(["-f", long_name], {}), err)


def command_processors_that_cannot_run(check):
    box = check.box
    box.write("makefile", b"all :\n\techo hi\n", OLDER)
    box.write("notexec", b"#!/bin/sh\n", OLDER)
    (box.folder / "dir").mkdir()
    for comspec in (b"missing", b"dir", b"notexec"):
        check.outcome(box.run([], {b"COMSPEC": comspec}), check.banner_line + b"\r\necho hi\r\n",
                      b"Halting - System command processor not found\r\n", 255)


def closed_or_broken_output_does_not_stop_the_run(check):
    box = check.box
    box.write("makefile", b"all :\n\techo hi >made\n", OLDER)
    check.same("exit code", 0, box.shell("COMSPEC=/bin/sh \"$V\" >&- 2>../err"))
    check.same("file made", b"hi\n", box.read("made"))
    check.same("exit code", 0,
               box.shell("rm made; (COMSPEC=/bin/sh \"$V\" -d 2>../err; echo $? >../code) | head -c 1 >/dev/null"))
    check.same("VEXIL's exit code", b"0\n", check.private("code"))
    check.same("file made", b"hi\n", box.read("made"))


def a_halt_leaves_the_users_files_as_they_were(check):
    box = check.box
    files = {"makefile": (b"all : a\n\tcc\nbroken: line\n", OLDER), "a": (b"source", NEWER),
             "all": (b"old output", OLDER)}
    for path, (content, stamp) in files.items():
        box.write(path, content, stamp)
    check.halt(box.run([], {}), b"Syntax error - target terminator (:) not second symbol on line 3\r\n"
               b"Halting - Makefile contains syntax errors\r\n")
    for path, (content, _) in files.items():
        check.same(f"file {path}", content, box.read(path))


CHECKS = {check.__name__: check for check in (
    bytes_above_127_pass_through_unchanged, makefiles_that_are_no_ordinary_file, unreadable_makefile,
    makefile_from_a_pipe_is_read_to_its_end_within_the_limit, makefile_length_is_that_of_the_opened_file,
    deep_chains_under_small_stacks_complete_or_halt, folder_searched_but_not_read, path_of_50_parts_keeps_every_part,
    file_name_longer_than_a_record_holds_halts_naming_it,
    command_processors_that_cannot_run, closed_or_broken_output_does_not_stop_the_run,
    a_halt_leaves_the_users_files_as_they_were)}
