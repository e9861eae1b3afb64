"""Hostile input on the host: oversize tokens and rule lines, odd bytes, makefiles that are no
ordinary file, a sparse makefile of 4 GiB, pipes, a chain as deep as a makefile can hold, deep
chains under small stacks, a long PATH, broken command processors, and closed or broken
output. Each run must end with a
clear halt or a correct result, never a crash or a hang, and must leave the user's files as
they were. Runs a case can state are cases; the others, whose plumbing no case file can
state, are checks."""

import io
import itertools
import os
import re
import shutil
import resource
import tarfile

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


# Command lines run at the deepest level, each with its arguments and the halt it may end
# by besides the nesting's: a program, a line for the processor, one with a redirection, a
# program only located (-n), one that is not found.
DEEPEST_COMMANDS = [(b"true a", [], None), (b"echo deep", [], None), (b"true a >made", [], None),
                    (b"true a", ["-n"], None), (b"missing_program a", [], b"Halting - cannot locate the command\r\n")]
# Chain lengths tried on either side of the deepest level of a run, which moves with where
# the kernel puts the stack's top: by some 15 levels under 512 KB, so that one run's deepest
# may lie that far from the next one's.
DEEPEST_SPREAD = 24


def commands_at_the_deepest_level_run_under_small_stacks(check):
    """Under stack limits of 256 and 512 KB, chains on either side of the deepest level
    the limit allows, the last target with a command line: the line runs (or halts as it
    would anywhere) or the chain halts on its nesting, never is VEXIL ended by a signal."""
    box = check.box
    box.write("leaf", b"", OLDER)
    nested = re.compile(rb"Halting - The dependencies of \S+ are nested too deeply\r\n")
    env = {b"COMSPEC": b"/bin/sh", b"PATH": b"/usr/bin:/bin"}
    for kilobytes, (command, args, halt) in itertools.product((256, 512), DEEPEST_COMMANDS):
        def small_stack(size=kilobytes * 1024):
            resource.setrlimit(resource.RLIMIT_STACK, (size, size))

        box.write("makefile", chain(1997), OLDER)
        _, err, _ = box.run(args, env, small_stack)
        deepest = re.fullmatch(rb"Halting - The dependencies of t(\d+) are nested too deeply\r\n", err)
        if not deepest:
            check.report += f"  under {kilobytes} KB a chain of 1,997 halts with {err!r}\n"
            continue
        ran = False
        for length in range(int(deepest.group(1)) - DEEPEST_SPREAD, int(deepest.group(1)) + DEEPEST_SPREAD):
            box.write("makefile", chain(length) + b"t%d : leaf\n\t%s\n" % (length, command), OLDER)
            out, err, code = box.run(args, env, small_stack)
            ran = ran or code == 0 or err == halt
            check.holds(f"under {kilobytes} KB, {command!r} {args} after {length} levels: exit 0, "
                        f"its own halt or the nesting's (exit {code}, {err!r})",
                        code == 0 or (code == 255 and (err == halt or nested.fullmatch(err))))
        check.holds(f"under {kilobytes} KB, {command!r} {args} ran at some length", ran)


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


def tool(word):
    """A program that notes which one ran."""
    return b"#!/bin/sh\necho " + word + b" >>../ran\n"


# After a command changed a folder that VEXIL has listed and set the folder's stamp back to
# what it was, as touch, tar and cp -a can: the makefile (every line a program, STAMP
# standing for the stamp OLDER), the files written before the run (each in its folder,
# stamped OLDER, the folders too, programs made executable), what ran, in order, and
# VEXIL's standard error and exit code.
STAMP_SET_BACK_ROWS = [
    # a program copied in and the stamp set back with touch
    (b"all : first second\nfirst :\n\ttool/hello\nsecond :\n"
     b"\tsh -c \"cp tool/hello tool/made && touch -d @STAMP tool\"\n\ttool/made\n",
     {"tool/hello": tool(b"hello")}, b"hello\nhello\n", b"", 0),
    # a tarball made reproducible (tar --mtime) unpacked over the folder
    (b"all : first second\nfirst :\n\ttool/hello\nsecond :\n\ttar -xf ../made.tar\n\ttool/made\n",
     {"tool/hello": tool(b"hello")}, b"hello\nmade\n", b"", 0),
    # a dependent made there, named in another letter case
    (b"all : first second tool/MADE.C\nfirst :\n\ttool/hello\nsecond :\n"
     b"\tsh -c \"touch tool/made.c && touch -d @STAMP tool\"\n",
     {"tool/hello": tool(b"hello")}, b"hello\n", b"", 0),
    # a program copied into the folder first on PATH: it, not the older one, runs
    (b"all : first second\nfirst :\n\thello\nsecond :\n"
     b"\tsh -c \"cp new/hello first/hello && touch -d @STAMP first\"\n\thello\n",
     {"first/x": b"", "later/hello": tool(b"later"), "new/hello": tool(b"first")}, b"later\nfirst\n", b"", 0),
]


def listing_after_its_folder_stamp_was_set_back(check):
    """A folder listed before a command changed it and set its modification time back: the
    change, which moved the folder's change time, is seen."""
    box = check.box
    made = io.BytesIO()
    with tarfile.open(fileobj=made, mode="w") as archive:
        for name, kind, data in (("tool", tarfile.DIRTYPE, b""), ("tool/made", tarfile.REGTYPE, tool(b"made"))):
            entry = tarfile.TarInfo(name)
            entry.type, entry.mtime, entry.size, entry.mode = kind, OLDER, len(data), 0o755
            archive.addfile(entry, io.BytesIO(data))
    box.private("made.tar").write_bytes(made.getvalue())
    env = {b"PATH": b"%s/first:%s/later:/usr/bin:/bin" % (bytes(box.folder), bytes(box.folder))}
    for makefile, files, ran, err, code in STAMP_SET_BACK_ROWS:
        for entry in box.folder.iterdir():
            shutil.rmtree(entry) if entry.is_dir() else entry.unlink()
        box.private("ran").unlink(missing_ok=True)
        for name, data in files.items():
            box.write(name, data, OLDER, mode=0o755)
        for name in files:
            os.utime(box.folder / os.path.dirname(name), (OLDER, OLDER))
        box.write("makefile", makefile.replace(b"STAMP", b"%d" % OLDER), OLDER)
        _, run_err, run_code = box.run([], env)
        ran_file = box.private("ran")
        check.same(f"what ran for {makefile!r}", ran, ran_file.read_bytes() if ran_file.exists() else b"")
        check.same(f"standard error for {makefile!r}", err, run_err)
        check.same(f"exit code for {makefile!r}", code, run_code)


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


# Ways of starting VEXIL without some of its standard descriptors: what each of 0, 1 and 2
# is given, where "-" closes it (the others open on the makefile and on ../err).
CLOSED_HANDLES = [("-", "-", "../err"), ("-", "-", "-"), ("makefile", "-", "-")]
ECHOED_LINE = b"\ttrue " + b" ".join([b"xxxxxxxx"] * 13) + b"\n"


def closed_standard_handles_are_the_null_device(check):
    """Started with descriptors 0, 1 and 2 closed, VEXIL and its programs find them open on
    /dev/null, and a program holds no descriptor of VEXIL's own: nothing VEXIL opens takes
    the place of its output (where a pipe of its own stood there, VEXIL's echo went into it
    and hung the run once it was full). The makefile is made three times, each time
    echoing 60 KB."""
    box = check.box
    # The shell lists its descriptors, which readlink inherits, and the one its listing took.
    show = b"\treadlink /proc/self/fd/? >../handles; true\n"
    box.write("makefile", b"all :\n" + show + ECHOED_LINE * 450, OLDER)
    for handles in CLOSED_HANDLES:
        check.box.private("handles").unlink(missing_ok=True)
        redirections = " ".join(f"{fd}>&-" if to == "-" else f"{fd}>{to}" if fd else f"<{to}"
                                for fd, to in enumerate(handles)).replace("0>&-", "<&-")
        code = box.shell(f'env -i PATH=/usr/bin:/bin timeout -k 5 60 "$V" all all all {redirections}')
        check.same(f"exit code, started with {redirections}", 0, code)
        seen = [b"/dev/null" if to == "-" else os.path.realpath(box.folder / to).encode() for to in handles]
        seen[1] = str(box.private("handles")).encode()
        check.same(f"the first program's descriptors, started with {redirections}", b"\n".join(seen) + b"\n",
                   check.private("handles"))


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
    deep_chains_under_small_stacks_complete_or_halt, commands_at_the_deepest_level_run_under_small_stacks,
    folder_searched_but_not_read, listing_after_its_folder_stamp_was_set_back, path_of_50_parts_keeps_every_part,
    file_name_longer_than_a_record_holds_halts_naming_it,
    command_processors_that_cannot_run, closed_or_broken_output_does_not_stop_the_run,
    closed_standard_handles_are_the_null_device,
    a_halt_leaves_the_users_files_as_they_were)}
