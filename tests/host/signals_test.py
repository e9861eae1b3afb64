#!/usr/bin/env python3
"""Signals and process slots around the programs VEXIL starts, with real processes. Three parts,
one per --part:

pass_on: signals that reach VEXIL while a program runs. A termination request (SIGTERM,
SIGHUP, or SIGQUIT, which Ctrl-\\ types) sent to VEXIL is passed to the program, which ends
before VEXIL, which then ends by the same signal, with or without -i, and dumps no core though
its limit allows one; an interrupt sent to VEXIL alone, or typed at its terminal, reaches the
program exactly once and halts the run as the program's failure does. The program is
signal_probe (PROBE.EXE in the case folder), started directly or by a shell.

first_start: a signal that comes the moment the first program exists, while the stamps of
the dependents are still being read ahead, is dealt with as any other.

process_slots: with only the process slots GNU make would need for the same makefile
(RLIMIT_NPROC, as a user that runs nothing else, so root only), the first program starts and
so do its own children.

dispositions: a signal VEXIL was started with ignored stays ignored in its programs, while
one VEXIL ignores or handles for its own sake starts at its default there.

async_list: as a script's background job, started with SIGINT and SIGQUIT ignored, VEXIL and
its programs outlive those signals sent to the whole group.

daemons: SIGTERM passed on reaches the running program, not a daemon an earlier one left.

witness_reaped: however VEXIL ends (an exit, a halt, a signal while a program runs or while
none does, with or without -i or -n), its witness is reaped first, and a signal leaves no
core file.

pid_namespace: as the init of a PID namespace (a container's process 1), SIGTERM still ends
the build, while a program runs and while none does.

After every run no process of VEXIL's session may be left. Exit code 0 when every run
passed, 1 otherwise, 77 when the part cannot be shown here."""

import ctypes
import fcntl
import itertools
import os
import pathlib
import random
import resource
import signal
import subprocess
import sys
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges and stamp
from case_reader import DEFAULT_STAMP  # noqa: E402
from sandbox import Sandbox  # noqa: E402
from script_edges import SKIP, missing, options  # noqa: E402

OLDER = DEFAULT_STAMP
KILL, KILL_IGNORING_INT, TERMINAL = "kill", "kill, SIGINT ignored at start", "terminal"
GROUP, TIMEOUT = "kill to the process group", "timeout(1), which signals VEXIL and then its group"
TIMEOUT_SECONDS = "2"  # the probe has started by then
FAILED_BY_INTERRUPT = b"\r\nHalting - Command executed failed 258\r\n"
PR_SET_CHILD_SUBREAPER = 36
TERMINAL_KEYS = {signal.SIGINT: b"\x03", signal.SIGQUIT: b"\x1c"}  # Ctrl-C, Ctrl-\\
UNSIGNALLED_PROBE_MS = b"3000"  # long after the signal it is not to get

# name, route, signal, line run by a shell (COMSPEC and -s), shell, arguments, VEXIL's end
# (a signal, or an exit code), standard error, the probe's log (the senders: "VEXIL", "TEST"
# for this script, "TIMEOUT", 0 for the kernel; None for a probe that gets no signal and
# ends by itself after UNSIGNALLED_PROBE_MS), whether the second command line runs.
ROWS = [
    ("term_passed_on", KILL, signal.SIGTERM, False, "/bin/sh", [], signal.SIGTERM, b"", "TERM VEXIL", False),
    ("hup_passed_on", KILL, signal.SIGHUP, False, "/bin/sh", [], signal.SIGHUP, b"", "HUP VEXIL", False),
    ("term_under_i", KILL, signal.SIGTERM, False, "/bin/sh", ["-i"], signal.SIGTERM, b"", "TERM VEXIL", False),
    ("term_through_the_shell", KILL, signal.SIGTERM, True, "/bin/sh", ["-i"], signal.SIGTERM, b"", "TERM VEXIL",
     False),
    ("int_to_vexil_alone", KILL, signal.SIGINT, False, "/bin/sh", [], 255, FAILED_BY_INTERRUPT, "INT VEXIL", False),
    ("int_under_i_goes_on", KILL, signal.SIGINT, False, "/bin/sh", ["-i"], 0, b"", "INT VEXIL", True),
    # ignored when VEXIL started, it stays ignored: nothing is passed on, and the probe ends
    # by itself
    ("int_ignored_at_start_stays_ignored", KILL_IGNORING_INT, signal.SIGINT, False, "/bin/sh", [], 0, b"", None,
     True),
    # bash waits for its program before it acts on an interrupt of its own
    ("int_through_bash", KILL, signal.SIGINT, True, "/bin/bash", [], 255, FAILED_BY_INTERRUPT, "INT VEXIL", False),
    ("int_from_the_terminal", TERMINAL, signal.SIGINT, False, "/bin/sh", [], 255, FAILED_BY_INTERRUPT, "INT 0",
     False),
    ("int_from_the_terminal_through_the_shell", TERMINAL, signal.SIGINT, True, "/bin/sh", [], 255,
     FAILED_BY_INTERRUPT, "INT 0", False),
    # Ctrl-\ is the key that stops a -i build
    ("quit_passed_on", KILL, signal.SIGQUIT, False, "/bin/sh", [], signal.SIGQUIT, b"", "QUIT VEXIL", False),
    ("quit_under_i_through_the_shell", KILL, signal.SIGQUIT, True, "/bin/sh", ["-i"], signal.SIGQUIT, b"",
     "QUIT VEXIL", False),
    ("quit_from_the_terminal_under_i", TERMINAL, signal.SIGQUIT, False, "/bin/sh", ["-i"], signal.SIGQUIT, b"",
     "QUIT 0", False),
    # the program has it from the sender already: VEXIL passes nothing on
    ("int_to_the_group", GROUP, signal.SIGINT, False, "/bin/sh", [], 255, FAILED_BY_INTERRUPT, "INT TEST", False),
    ("term_to_the_group", GROUP, signal.SIGTERM, False, "/bin/sh", [], signal.SIGTERM, b"", "TERM TEST", False),
    ("hup_to_the_group_through_the_shell", GROUP, signal.SIGHUP, True, "/bin/sh", ["-i"], signal.SIGHUP, b"",
     "HUP TEST", False),
    ("quit_to_the_group_under_i", GROUP, signal.SIGQUIT, False, "/bin/sh", ["-i"], signal.SIGQUIT, b"",
     "QUIT TEST", False),
    ("int_from_timeout", TIMEOUT, signal.SIGINT, False, "/bin/sh", [], 255, FAILED_BY_INTERRUPT, "INT TIMEOUT",
     False),
    ("term_from_timeout_through_the_shell", TIMEOUT, signal.SIGTERM, True, "/bin/sh", [], signal.SIGTERM, b"",
     "TERM TIMEOUT", False),
]


def session_left(session):
    """The processes of a session that have not ended."""
    left = []
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                stat = (entry / "stat").read_text(errors="replace")
            except OSError:
                continue
            fields = stat[stat.rfind(")") + 1:].split()
            if int(fields[3]) == session and fields[0] != "Z":
                left.append(int(entry.name))
    return left


def survivors(session):
    """A report line for each process of the session that does not end within 2 s, which
    is then killed."""
    report = ""
    wait_until(lambda: not session_left(session), 2)
    for pid in session_left(session):
        report += f"  process {pid} outlived VEXIL\n"
        os.kill(pid, signal.SIGKILL)
    return report


def wait_until(done, seconds):
    give_up = time.monotonic() + seconds
    while not done():
        if time.monotonic() > give_up:
            return False
        time.sleep(0.005)
    return True


def wait_raw(pid, seconds):
    """The raw wait status of child pid, None when it has not ended within seconds."""
    give_up = time.monotonic() + seconds
    while True:
        waited, raw = os.waitpid(pid, os.WNOHANG)
        if waited:
            return raw
        if time.monotonic() > give_up:
            return None
        time.sleep(0.005)


def end_of(vexil):
    """The raw wait status of VEXIL (a process group's leader) and "" when it ended within
    10 s; else it and its group are killed, and the report says so."""
    raw = wait_raw(vexil.pid, 10)
    if raw is not None:
        return raw, ""
    os.killpg(vexil.pid, signal.SIGKILL)
    return wait_raw(vexil.pid, 10), "  VEXIL did not end\n"


def allow_core_files():
    """The soft limit of core files raised to the hard one, so that a signal whose default
    action dumps core would leave one."""
    resource.setrlimit(resource.RLIMIT_CORE, (resource.getrlimit(resource.RLIMIT_CORE)[1],) * 2)


def start(box, args, env, route, sent=None):
    """VEXIL in the case folder, its output caught beside it, allowed to dump core, leading a
    session of its own; under timeout(1) the session is timeout's, which sends the signal. On
    the terminal it leads a session on a new pty, whose foreground group it is, reading from
    it."""
    out, err = open(box.private("stdout"), "wb"), open(box.private("stderr"), "wb")
    terminal = None
    stdin = subprocess.DEVNULL
    extra = lambda: None  # noqa: E731
    if route == TERMINAL:
        terminal, stdin = os.openpty()
        extra = lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0)  # noqa: E731
    elif route == KILL_IGNORING_INT:
        extra = lambda: signal.signal(signal.SIGINT, signal.SIG_IGN)  # noqa: E731  as for a script's background job
    # With --preserve-status timeout ends as VEXIL did, a signal as 128 plus its number.
    under = ["timeout", "--preserve-status", "-s", sent.name, TIMEOUT_SECONDS] if route == TIMEOUT else []
    vexil = subprocess.Popen(under + [box.vexil] + args, cwd=box.folder, env=env, stdin=stdin, stdout=out, stderr=err,
                             start_new_session=True, preexec_fn=lambda: (allow_core_files(), extra()))
    if route == TERMINAL:
        os.close(stdin)
    out.close()
    err.close()
    return vexil, terminal


def run_row(vexil_path, probe, row):
    """The failure report of one row, "" when it passed."""
    name, route, sent, via_shell, shell, args, end, err, probe_log, second_runs = row
    report = ""
    with Sandbox(vexil_path) as box:
        first = b"echo $$ >shell.pid; ./probe.exe; echo after >after" if via_shell else b"probe"
        if probe_log is None:
            first += b" " + UNSIGNALLED_PROBE_MS
        box.write("makefile", b"all :\n\t" + first + b"\n\techo second >second\n", OLDER)
        os.symlink(probe, box.folder / "probe.exe")
        vexil, terminal = start(box, args + (["-s"] if via_shell else []), {"COMSPEC": shell}, route, sent)
        if not wait_until(lambda: box.read("probe.pid"), 10):
            report += "  the probe did not start\n"
        elif route == TERMINAL:
            os.write(terminal, TERMINAL_KEYS[sent])
        elif route == GROUP:
            os.killpg(vexil.pid, sent)
        elif route != TIMEOUT:
            os.kill(vexil.pid, sent)
        raw, ended = end_of(vexil)
        report += ended
        status = os.waitstatus_to_exitcode(raw)
        vexil.returncode = status
        if os.WCOREDUMP(raw):
            report += "  VEXIL dumped core\n"
        if terminal is not None:
            os.close(terminal)
        report += survivors(vexil.pid)
        expected_status = -end if isinstance(end, signal.Signals) else end
        if route == TIMEOUT and expected_status < 0:
            expected_status = 128 - expected_status
        if status != expected_status:
            report += f"  VEXIL's end {status}, expected {expected_status} (a negative one is a signal)\n"
        senders = {"VEXIL": vexil.pid, "TEST": os.getpid(), "TIMEOUT": vexil.pid}
        expected_log = None if probe_log is None else (
            " ".join(str(senders.get(word, word)) for word in probe_log.split()) + "\n").encode()
        if box.read("probe.log") != expected_log:
            report += f"  the probe noted {box.read('probe.log')!r}, expected {expected_log!r}\n"
        if box.private("stderr").read_bytes() != err:
            report += f"  standard error {box.private('stderr').read_bytes()!r}, expected {err!r}\n"
        if (box.read("second") is not None) != second_runs:
            report += "  the second command line " + ("did not run\n" if second_runs else "ran\n")
        if box.read("after") is not None:
            report += "  the shell went on after its program\n"
    return report


# The first program starts while workers may still read the stamps of the dependents ahead:
# enough of them that workers are started.
READ_AHEAD_FILES = [f"b{i}.c" for i in range(300)]
READ_AHEAD_MAKEFILE = b"all : first " + " ".join(READ_AHEAD_FILES).encode() + b"\nfirst :\n\tsleep 4\n"
FIRST_START_TRIES = 10
# signal, VEXIL's end
FIRST_START = [(signal.SIGTERM, -signal.SIGTERM), (signal.SIGHUP, -signal.SIGHUP), (signal.SIGINT, 255)]


def programs(pid):
    """The children of VEXIL but its witness, which sits in its process group to see the
    signals sent to the group."""
    found = []
    try:
        for child in pathlib.Path(f"/proc/{pid}/task/{pid}/children").read_text().split():
            if pathlib.Path(f"/proc/{child}/comm").read_text() != "vexil-witness\n":
                found.append(child)
    except OSError:
        pass
    return found


def first_start(vexil_path, _probe):
    """The failure report of the first_start part."""
    report = ""
    for (sent, end), attempt in itertools.product(FIRST_START, range(FIRST_START_TRIES)):
        with Sandbox(vexil_path) as box:
            box.write("makefile", READ_AHEAD_MAKEFILE, OLDER)
            for name in READ_AHEAD_FILES:
                box.write(name, b"", OLDER)
            vexil, _ = start(box, ["-s"], {"COMSPEC": "/bin/sh"}, KILL)
            give_up = time.monotonic() + 10
            while not programs(vexil.pid) and vexil.poll() is None and time.monotonic() < give_up:
                pass  # no pause: the signal must come the moment the program exists
            os.kill(vexil.pid, sent)
            try:
                status = vexil.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(vexil.pid, signal.SIGKILL)
                status = "none: it did not end"
            lines = survivors(vexil.pid)
            if status != end:
                lines += f"  VEXIL's end {status}, expected {end} (a negative one is a signal)\n"
            if lines:
                report += f"  {sent.name}, try {attempt}:\n" + lines
    return report


SLOT_TRIES = 10
# Slots (RLIMIT_NPROC) for VEXIL and the processes GNU make would run with the same makefile,
# arguments, environment, the line run and the output after the banner.
SLOT_ROWS = [
    (2, ["-s"], {"COMSPEC": "/bin/sh"}, b"echo ran", b"\r\necho ran\r\nran\n"),
    (3, ["-s"], {"COMSPEC": "/bin/sh"}, b"/bin/true; echo made", b"\r\n/bin/true; echo made\r\nmade\n"),
    (3, [], {"PATH": "/bin"}, b'sh -c "/bin/true; echo made"', b'\r\n/bin/sh -c "/bin/true; echo made"\r\nmade\n'),
]


def process_slots(vexil_path, _probe):
    """The failure report of the process_slots part."""
    report = ""
    for (slots, args, env, line, shown), attempt in itertools.product(SLOT_ROWS, range(SLOT_TRIES)):
        # An id no process of this machine runs as, not even another run of this test.
        user = random.randrange(1 << 30, 1 << 31)

        def as_user_with_slots(slots=slots, user=user):
            resource.setrlimit(resource.RLIMIT_NPROC, (slots, slots))
            os.setgid(user)
            os.setuid(user)

        with Sandbox(vexil_path) as box:
            box.write("makefile", READ_AHEAD_MAKEFILE.replace(b"sleep 4", line), OLDER)
            for name in READ_AHEAD_FILES:
                box.write(name, b"", OLDER)
            for folder in (box.root, box.folder):
                folder.chmod(0o755)
            vexil = subprocess.Popen([vexil_path] + args, cwd=box.folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     preexec_fn=as_user_with_slots, start_new_session=True)
            out, err = vexil.communicate(timeout=20)
            lines = survivors(vexil.pid)
            after_banner = out[out.find(b"\r\n") + 2:]
            if (vexil.returncode, after_banner, err) != (0, shown, b""):
                lines += f"  exit {vexil.returncode}, output {out!r}, {err!r}\n"
            if lines:
                report += f"  {line!r} in {slots} slots, try {attempt}:\n" + lines
    return report


# The signals whose dispositions a program is started with, and what VEXIL was started with
# ignored in each run: each stays ignored in the program, while one VEXIL ignores or handles
# for its own sake (SIGPIPE, the termination requests) starts at its default, and SIGCHLD,
# which VEXIL needs, starts at its default as under a shell or GNU make.
WATCHED = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE, signal.SIGTERM, signal.SIGCHLD]
STARTED_IGNORED = [[], [signal.SIGINT], [signal.SIGQUIT], [signal.SIGPIPE], [signal.SIGTERM, signal.SIGHUP],
                   [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE, signal.SIGTERM],
                   [signal.SIGCHLD]]


def ignored_by_program(out):
    """The watched signals a program ignores, from the SigIgn line it printed, or None."""
    line = next((line for line in out.split(b"\n") if line.startswith(b"SigIgn:")), None)
    if line is None:
        return None
    mask = int(line.split()[1], 16)
    return [number for number in WATCHED if mask >> (number - 1) & 1]


def dispositions(vexil_path, _probe):
    """The failure report of the dispositions part: the program started directly and by the
    processor (-s), which a shell keeps as it finds them."""
    report = ""
    for ignored, args in itertools.product(STARTED_IGNORED, ([], ["-s"])):
        def ignoring(ignored=ignored):
            for number in ignored:
                signal.signal(number, signal.SIG_IGN)

        with Sandbox(vexil_path) as box:
            box.write("makefile", b"all :\n\tgrep SigIgn /proc/self/status\n", OLDER)
            out, err, code = box.run(args, {b"PATH": b"/usr/bin:/bin", b"COMSPEC": b"/bin/sh"}, ignoring)
            expected = [number for number in WATCHED if number in ignored and number != signal.SIGCHLD]
            seen = ignored_by_program(out)
            if (code, err, seen) != (0, b"", expected):
                names = lambda numbers: numbers and [number.name for number in numbers]  # noqa: E731
                report += (f"  started ignoring {names(ignored)}, {args}: exit {code}, {err!r}, the program "
                           f"ignores {names(seen)}, expected {names(expected)}\n")
    return report


# A script's background job (an asynchronous list) is started with SIGINT and SIGQUIT ignored;
# the signal sent to its whole group then; VEXIL's arguments. The first line's program and
# every later one run to their ends, and VEXIL ends with 0.
ASYNC_ROWS = [(signal.SIGQUIT, ["-s", "-i"]), (signal.SIGQUIT, ["-s"]), (signal.SIGINT, ["-s"])]
ASYNC_MAKEFILE = b"all :\n\techo $$ >first.pid; sleep 3; echo done >first.done\n\techo second >second\n"


def async_list(vexil_path, _probe):
    """The failure report of the async_list part."""
    report = ""
    for sent, args in ASYNC_ROWS:
        with Sandbox(vexil_path) as box:
            box.write("makefile", ASYNC_MAKEFILE, OLDER)
            script = f'trap "" INT QUIT; {{ "$V" {" ".join(args)} >../log 2>&1; }} & wait $!; echo $? >../code'
            outer = subprocess.Popen(["/bin/sh", "-c", script], cwd=box.folder, stdin=subprocess.DEVNULL,
                                     env={"V": box.vexil, "COMSPEC": "/bin/sh", "PATH": "/usr/bin:/bin"},
                                     start_new_session=True)
            lines = ""
            if wait_until(lambda: box.read("first.pid"), 10):
                os.killpg(outer.pid, sent)
            else:
                lines += "  the first line did not start\n"
            try:
                outer.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(outer.pid, signal.SIGKILL)
                outer.wait()
                lines += "  the script did not end\n"
            lines += survivors(outer.pid)
            code, log = box.private("code"), box.private("log")
            if not code.exists() or code.read_bytes() != b"0\n":
                lines += f"  VEXIL's exit {code.exists() and code.read_bytes()!r}, log {log.read_bytes()!r}\n"
            for made in ("first.done", "second"):
                if box.read(made) is None:
                    lines += f"  {made} was not made\n"
            if lines:
                report += f"  {sent.name} to the group, {args}:\n" + lines
    return report


DAEMON_TRIES = 5
# The first target's line leaves a daemon behind, which VEXIL takes on as an orphan; the
# second runs the probe, while which VEXIL alone is sent SIGTERM.
DAEMON_MAKEFILE = b"all : a b\na :\n\tsleep 30 & echo $! >daemon.pid\nb :\n\t./probe.exe\n"


def alive(pid):
    """Whether process pid exists and has not ended."""
    try:
        stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return False
    return stat[stat.rfind(")") + 2] not in "ZX"


def daemons(vexil_path, probe):
    """The failure report of the daemons part: a termination request passed on reaches the
    running program and what it started, not a daemon an earlier program left."""
    report = ""
    for attempt in range(DAEMON_TRIES):
        with Sandbox(vexil_path) as box:
            box.write("makefile", DAEMON_MAKEFILE, OLDER)
            os.symlink(probe, box.folder / "probe.exe")
            vexil, _ = start(box, ["-s"], {"COMSPEC": "/bin/sh"}, KILL)
            lines = ""
            if wait_until(lambda: box.read("probe.pid"), 10):
                os.kill(vexil.pid, signal.SIGTERM)
            else:
                lines += "  the probe did not start\n"
            raw, ended = end_of(vexil)
            lines += ended
            status = os.waitstatus_to_exitcode(raw)
            daemon = int(box.read("daemon.pid") or b"0")
            if not daemon or not alive(daemon):
                lines += "  the daemon did not outlive VEXIL\n"
            if daemon:
                try:
                    os.kill(daemon, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            lines += survivors(vexil.pid)
            if status != -signal.SIGTERM:
                lines += f"  VEXIL's end {status}, expected {-signal.SIGTERM}\n"
            if box.read("probe.log") != f"TERM {vexil.pid}\n".encode():
                lines += f"  the probe noted {box.read('probe.log')!r}\n"
            if lines:
                report += f"  try {attempt}:\n" + lines
    return report


# Lines enough to fill a pipe of one page with their echo; the programs print nothing.
FILLING_MAKEFILE = b"all :\n" + (b"\ttrue " + b" ".join([b"xxxxxxxx"] * 13) + b"\n") * 200
F_SETPIPE_SZ = 1031


def blocked_on_output(pid):
    """Whether process pid is blocked writing to its standard output."""
    try:
        return pathlib.Path(f"/proc/{pid}/syscall").read_text().split()[:2] == ["1", "0x1"]
    except OSError:
        return False


def own_children():
    """This script's children that have not been reaped."""
    return pathlib.Path(f"/proc/self/task/{os.getpid()}/children").read_text().split()


# How VEXIL ends: its arguments, the makefile, the signal sent (to VEXIL alone) and when:
# while a program runs, once the program has written the file "started", or while none runs
# (VEXIL blocked writing its echo to a full pipe, after a program ran or under -n before
# any), VEXIL's end (a signal or an exit code).
WHILE_RUNNING, WHILE_STARTED = "while a program runs", "once the program has started"
WHILE_NONE_RUNS = "while no program runs"
ENDS = [
    ([], b"all :\n\ttrue\n", None, None, 0),
    ([], b"all :\n\tfalse\n", None, None, 255),
    ([], b"all :\n\tsleep 5\n", signal.SIGTERM, WHILE_RUNNING, -signal.SIGTERM),
    ([], FILLING_MAKEFILE, signal.SIGTERM, WHILE_NONE_RUNS, -signal.SIGTERM),
    ([], FILLING_MAKEFILE, signal.SIGINT, WHILE_NONE_RUNS, -signal.SIGINT),
    ([], FILLING_MAKEFILE, signal.SIGHUP, WHILE_NONE_RUNS, -signal.SIGHUP),
    ([], FILLING_MAKEFILE, signal.SIGQUIT, WHILE_NONE_RUNS, -signal.SIGQUIT),
    (["-i"], FILLING_MAKEFILE, signal.SIGQUIT, WHILE_NONE_RUNS, -signal.SIGQUIT),
    (["-n"], FILLING_MAKEFILE, signal.SIGQUIT, WHILE_NONE_RUNS, -signal.SIGQUIT),
    (["-n", "-i"], FILLING_MAKEFILE, signal.SIGQUIT, WHILE_NONE_RUNS, -signal.SIGQUIT),
]


def run_until_its_end(box, args, sent, when, under=()):
    """Runs VEXIL (under the command under, when given), its output to a pipe of one page that
    is not read until sent has been sent when the row says; the raw wait status, or None
    when it did not end, and the pid the signal went to."""
    reading, writing = os.pipe()
    fcntl.fcntl(writing, F_SETPIPE_SZ, 4096)
    err = open(box.private("stderr"), "wb")
    started = subprocess.Popen(list(under) + [box.vexil] + args, cwd=box.folder, stdin=subprocess.DEVNULL,
                               stdout=writing, stderr=err, start_new_session=True, preexec_fn=allow_core_files,
                               env={"PATH": "/usr/bin:/bin", "COMSPEC": "/bin/sh"})
    os.close(writing)
    err.close()
    target = started.pid
    if under and not wait_until(lambda: programs(started.pid), 10):
        target = None
    elif under:
        target = int(programs(started.pid)[0])
    ready = {WHILE_RUNNING: lambda: programs(target), WHILE_STARTED: lambda: box.read("started"),
             WHILE_NONE_RUNS: lambda: blocked_on_output(target), None: lambda: True}[when]
    if target and wait_until(ready, 10) and sent:
        os.kill(target, sent)
    elif sent:
        target = None
    raw = wait_raw(started.pid, 10)
    if raw is None:
        os.killpg(started.pid, signal.SIGKILL)
        wait_raw(started.pid, 10)
    os.close(reading)
    return raw, target


def witness_reaped(vexil_path, _probe):
    """The failure report of the witness_reaped part: however VEXIL ends, its witness is
    ended and reaped first, so that none is left to this script, which takes on VEXIL's
    orphans (as a container's init would); a signal ends VEXIL without a core file."""
    ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    report = ""
    for args, makefile, sent, when, end in ENDS:
        with Sandbox(vexil_path) as box:
            box.write("makefile", makefile, OLDER)
            raw, target = run_until_its_end(box, args, sent, when)
            lines = "" if target or not sent else f"  VEXIL was not found {when}\n"
            left = own_children()
            for pid in left:
                lines += f"  process {pid} ({pathlib.Path(f'/proc/{pid}/comm').read_text().strip()}) was left\n"
                os.kill(int(pid), signal.SIGKILL)
                os.waitpid(int(pid), 0)
            if raw is None:
                lines += "  VEXIL did not end\n"
            elif os.waitstatus_to_exitcode(raw) != end:
                lines += f"  VEXIL's end {os.waitstatus_to_exitcode(raw)}, expected {end}\n"
            elif os.WIFSIGNALED(raw) and os.WCOREDUMP(raw):
                lines += "  VEXIL dumped core\n"
            if lines:
                report += f"  {args} {sent and sent.name} {when or ''}:\n" + lines
    return report


UNSHARE = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
# VEXIL as the init of a PID namespace, as in a container: its arguments, the makefile and
# when SIGTERM is sent to it (the first program handles it and exits with 0). The build
# ends, as 128 plus the signal's number.
AS_INIT = [
    (["-s"], b"all :\n\ttrap 'exit 0' TERM; echo $$ >started; sleep 5 & wait\n\techo second >second\n", WHILE_STARTED),
    (["-i"], b"all :\n\tsleep 5\n\techo second >second\n", WHILE_RUNNING),
    ([], FILLING_MAKEFILE, WHILE_NONE_RUNS),
]


def pid_namespace(vexil_path, _probe):
    """The failure report of the pid_namespace part."""
    report = ""
    for args, makefile, when in AS_INIT:
        with Sandbox(vexil_path) as box:
            box.write("makefile", makefile, OLDER)
            raw, target = run_until_its_end(box, args, signal.SIGTERM, when, UNSHARE)
            lines = "" if target else f"  VEXIL was not found {when}\n"
            if raw is None:
                lines += "  VEXIL did not end\n"
            elif os.waitstatus_to_exitcode(raw) not in (128 + signal.SIGTERM, -signal.SIGTERM):
                lines += f"  the end {os.waitstatus_to_exitcode(raw)}, expected {128 + signal.SIGTERM}\n"
            if box.read("second") is not None:
                lines += "  the second line ran\n"
            if lines:
                report += f"  {args} {when}:\n" + lines
    return report


def unshare_works():
    """Whether this script may start a program as the init of a PID namespace."""
    try:
        return subprocess.run(UNSHARE + ["true"], stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def pass_on(vexil_path, probe):
    """The failure report of the pass_on part."""
    report = ""
    for row in ROWS:
        row_report = run_row(vexil_path, probe, row)
        if row_report:
            report += f"  {row[0]}:\n{row_report}"
    return report


PARTS = {part.__name__: part for part in (pass_on, first_start, process_slots, dispositions, async_list, daemons,
                                          witness_reaped, pid_namespace)}


def main():
    parser = options(__doc__, [("--vexil", "the built vexil"), ("--probe", "the built signal_probe")])
    parser.add_argument("--part", required=True, choices=sorted(PARTS))
    args = parser.parse_args()
    if args.part == "process_slots" and missing(os.geteuid() == 0, "only root can run VEXIL as a user of its own"):
        return SKIP
    if args.part == "pid_namespace" and missing(unshare_works(), "no PID namespace can be made here"):
        return SKIP
    report = PARTS[args.part](os.path.abspath(args.vexil), os.path.abspath(args.probe))
    print(f"FAIL signals.{args.part}\n{report}" if report else f"signals.{args.part}: passed")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
