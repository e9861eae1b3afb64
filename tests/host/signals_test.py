#!/usr/bin/env python3
"""Signals that reach VEXIL while a program runs, with real processes: a termination request
(SIGTERM, SIGHUP, or SIGQUIT, which Ctrl-\\ types) sent to VEXIL is passed to the program,
which ends before VEXIL, which then ends by the same signal, with or without -i, and dumps
no core though its limit allows one; an interrupt sent to VEXIL alone, or typed at its
terminal, reaches the program exactly once and halts the run as the program's failure does.
The program is signal_probe (PROBE.EXE in the case folder), started directly or by a shell;
after every run no process of it may be left. Exit code 0 when every row passed, 1
otherwise."""

import fcntl
import os
import pathlib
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
from script_edges import options  # noqa: E402

OLDER = DEFAULT_STAMP
KILL, KILL_IGNORING_INT, TERMINAL = "kill", "kill, SIGINT ignored at start", "terminal"
FAILED_BY_INTERRUPT = b"\r\nHalting - Command executed failed 258\r\n"
TERMINAL_KEYS = {signal.SIGINT: b"\x03", signal.SIGQUIT: b"\x1c"}  # Ctrl-C, Ctrl-\\

# name, route, signal, line run by a shell (COMSPEC and -s), shell, arguments, VEXIL's end
# (a signal, or an exit code), standard error, the probe's log ("VEXIL" stands for its pid),
# whether the second command line runs.
ROWS = [
    ("term_passed_on", KILL, signal.SIGTERM, False, "/bin/sh", [], signal.SIGTERM, b"", "TERM VEXIL", False),
    ("hup_passed_on", KILL, signal.SIGHUP, False, "/bin/sh", [], signal.SIGHUP, b"", "HUP VEXIL", False),
    ("term_under_i", KILL, signal.SIGTERM, False, "/bin/sh", ["-i"], signal.SIGTERM, b"", "TERM VEXIL", False),
    ("term_through_the_shell", KILL, signal.SIGTERM, True, "/bin/sh", ["-i"], signal.SIGTERM, b"", "TERM VEXIL",
     False),
    ("int_to_vexil_alone", KILL, signal.SIGINT, False, "/bin/sh", [], 255, FAILED_BY_INTERRUPT, "INT VEXIL", False),
    ("int_under_i_goes_on", KILL, signal.SIGINT, False, "/bin/sh", ["-i"], 0, b"", "INT VEXIL", True),
    ("int_ignored_at_start", KILL_IGNORING_INT, signal.SIGINT, False, "/bin/sh", [], 255, FAILED_BY_INTERRUPT,
     "INT VEXIL", False),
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
]


def running(pid):
    """Whether process pid exists and has not ended (a zombie has)."""
    try:
        stat = pathlib.Path(f"/proc/{pid}/stat").read_text(errors="replace")
    except OSError:
        return False
    return stat[stat.rfind(")") + 1:].split()[0] != "Z"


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


def pids_in(box, name):
    return [int(line) for line in (box.read(name) or b"").split()]


def allow_core_files():
    """The soft limit of core files raised to the hard one, so that a signal whose default
    action dumps core would leave one."""
    resource.setrlimit(resource.RLIMIT_CORE, (resource.getrlimit(resource.RLIMIT_CORE)[1],) * 2)


def start(box, args, env, route):
    """VEXIL in the case folder, its output caught beside it, allowed to dump core. On the
    terminal it leads a session on a new pty, whose foreground group it is, reading from it."""
    out, err = open(box.private("stdout"), "wb"), open(box.private("stderr"), "wb")
    terminal = None
    stdin = subprocess.DEVNULL
    extra = lambda: None  # noqa: E731
    if route == TERMINAL:
        terminal, stdin = os.openpty()
        extra = lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0)  # noqa: E731
    elif route == KILL_IGNORING_INT:
        extra = lambda: signal.signal(signal.SIGINT, signal.SIG_IGN)  # noqa: E731  as for a script's background job
    vexil = subprocess.Popen([box.vexil] + args, cwd=box.folder, env=env, stdin=stdin, stdout=out, stderr=err,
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
        box.write("makefile", b"all :\n\t" + first + b"\n\techo second >second\n", OLDER)
        os.symlink(probe, box.folder / "probe.exe")
        vexil, terminal = start(box, args + (["-s"] if via_shell else []), {"COMSPEC": shell}, route)
        if not wait_until(lambda: box.read("probe.pid"), 10):
            report += "  the probe did not start\n"
        elif route == TERMINAL:
            os.write(terminal, TERMINAL_KEYS[sent])
        else:
            os.kill(vexil.pid, sent)
        raw = wait_raw(vexil.pid, 10)
        if raw is None:
            os.killpg(vexil.pid, signal.SIGKILL)
            raw = wait_raw(vexil.pid, 10)
            report += "  VEXIL did not end\n"
        status = os.waitstatus_to_exitcode(raw)
        vexil.returncode = status
        if os.WCOREDUMP(raw):
            report += "  VEXIL dumped core\n"
        if terminal is not None:
            os.close(terminal)
        for pid in pids_in(box, "probe.pid") + pids_in(box, "shell.pid"):
            if not wait_until(lambda: not running(pid), 2):
                report += f"  process {pid} outlived VEXIL\n"
                os.kill(pid, signal.SIGKILL)
        expected_status = -end if isinstance(end, signal.Signals) else end
        if status != expected_status:
            report += f"  VEXIL's end {status}, expected {expected_status} (a negative one is a signal)\n"
        expected_log = (probe_log.replace("VEXIL", str(vexil.pid)) + "\n").encode()
        if box.read("probe.log") != expected_log:
            report += f"  the probe noted {box.read('probe.log')!r}, expected {expected_log!r}\n"
        if box.private("stderr").read_bytes() != err:
            report += f"  standard error {box.private('stderr').read_bytes()!r}, expected {err!r}\n"
        if (box.read("second") is not None) != second_runs:
            report += "  the second command line " + ("did not run\n" if second_runs else "ran\n")
        if box.read("after") is not None:
            report += "  the shell went on after its program\n"
    return report


def main():
    args = options(__doc__, [("--vexil", "the built vexil"), ("--probe", "the built signal_probe")]).parse_args()
    failed = 0
    for row in ROWS:
        report = run_row(os.path.abspath(args.vexil), os.path.abspath(args.probe), row)
        if report:
            print(f"FAIL signals.{row[0]}\n{report}")
            failed += 1
    print(f"{len(ROWS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
