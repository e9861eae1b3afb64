#!/usr/bin/env python3
"""Runs end-to-end cases against the Linux build of VEXIL: each case in a fresh temporary
folder holding its fixtures, with exactly the case's arguments and environment, standard
input from /dev/null, then the exact bytes of its output and its exit code compared.

--list prints the name (suite.case) of every case; given names, only those cases run.
Exit code 0 when every case run passed, 1 when any failed, 77 when every named case is one
that only another platform can show."""

import argparse
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "e2e"))
from case_reader import read_cases  # noqa: E402
from compare import judge  # noqa: E402
from generated import host_cases  # noqa: E402

PLATFORM = "host"
SKIP = 77
SAFETY_LIMIT_SECONDS = 20
ENCODING = "latin-1"  # case texts are bytes; this keeps each byte as it stands


def local_time_is_utc():
    """Whether a process without TZ takes UTC for local time, checked in winter and summer."""
    saved = os.environ.pop("TZ", None)
    time.tzset()
    utc = all(time.localtime(instant).tm_gmtoff == 0 for instant in (946684800, 962409600))
    if saved is not None:
        os.environ["TZ"] = saved
    time.tzset()
    return utc


def child_environment(case, utc):
    """The case's env strings, in order. VEXIL reads the stamps, written in UTC, back in local
    time; where that is not UTC, TZ=UTC is added for the cases without -d, whose output
    cannot show it (the -d dump lists every string)."""
    env = {}
    for string in case.env:
        name, _, value = string.partition("=")
        if name in env or not name:
            raise RuntimeError(f"the host cannot pass the env string {string!r} exactly")
        env[name.encode(ENCODING)] = value.encode(ENCODING)
    if not utc and not {"-d", "-D"} & set(case.args):
        env[b"TZ"] = b"UTC"
    return env


def quoted(text):
    """The shell's single quotes take every byte literally except the quote itself."""
    return "'" + text.replace("'", "'\\''") + "'"


def script(fixture, touch):
    """A fixture program as a shell script of built-ins only, since a case's PATH names its own
    fixture folders; the toucher calls touch by the full path it has in the runner's PATH."""
    if fixture.kind == "program":
        # The host hands the tail over as separate arguments; "$*" joins them by one blank.
        body = f"printf '[%s]\\r\\n' \"$*\"\nexit {fixture.code}\n"
    elif fixture.kind == "processor":
        # Run as PROCESSOR -c LINE.
        body = f"printf '{{%s}}\\r\\n' \"$2\"\nexit {fixture.code}\n"
    elif touch:
        body = f"exec {quoted(touch)} -- {quoted(fixture.target)}\n"
    else:
        raise RuntimeError("no touch program in PATH for the toucher")
    return ("#!/bin/sh\n" + body).encode(ENCODING)


def install(case, folder, touch):
    """Writes the fixtures; stamps are set on each file just written, never waited for."""
    for fixture in case.fixtures:
        path = folder / fixture.path
        path.parent.mkdir(parents=True, exist_ok=True)
        program = fixture.kind != "file"
        path.write_bytes(script(fixture, touch) if program else fixture.content)
        path.chmod(0o755 if program else 0o644)  # the umask may have taken bits away
        os.utime(path, (fixture.stamp, fixture.stamp))


def run_vexil(vexil, args, env, folder, out, err):
    """The exit code of VEXIL run in folder, its output caught in the files out and err, or a
    problem text. VEXIL runs in a process group of its own, so that a run past the safety
    limit is ended together with the programs it started, and nothing else."""
    with open(out, "wb") as out_file, open(err, "wb") as err_file:
        child = subprocess.Popen([vexil] + args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                 stdout=out_file, stderr=err_file, start_new_session=True)
        try:
            status = child.wait(SAFETY_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
            return f"still running after {SAFETY_LIMIT_SECONDS} s; killed"
    return f"ended by signal {signal.Signals(-status).name}" if status < 0 else status


def run_case(case, vexil, banner, utc, touch):
    """The failure report of one case, "" when it passed."""
    root = pathlib.Path(tempfile.mkdtemp(prefix="vexil-e2e-"))
    try:
        # The files that catch the output lie beside the case's folder, where no directory
        # search of the run can see them.
        folder = root / "case"
        folder.mkdir()
        try:
            install(case, folder, touch)
            env = child_environment(case, utc)
        except RuntimeError as problem:
            return f"  {problem}\n"
        args = [arg.encode(ENCODING) for arg in case.args]
        status = run_vexil(vexil, args, env, folder, root / "out", root / "err")
        if isinstance(status, str):
            return f"  {status}\n"

        def read_file(path):
            place = folder / path
            return place.read_bytes() if place.is_file() else None

        out, err = (root / "out").read_bytes(), (root / "err").read_bytes()
        return judge(case, out, err, status, read_file, banner.encode(ENCODING))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexil", required=True, help="the built vexil")
    parser.add_argument("--cases", required=True, help="the shared case folder")
    parser.add_argument("--banner", required=True, help="the banner line VEXIL prints first")
    parser.add_argument("--list", action="store_true", help="print every case's name and stop")
    parser.add_argument("names", nargs="*", help="the cases to run (suite.case); all by default")
    args = parser.parse_args()

    cases = read_cases(args.cases) + host_cases()
    if args.list:
        print("\n".join(case.full_name for case in cases))
        return 0
    chosen = [case for case in cases if not args.names or case.full_name in args.names]
    unknown = set(args.names) - {case.full_name for case in chosen}
    for name in sorted(unknown):
        print(f"FAIL {name}\n  no such case")
    vexil = os.path.abspath(args.vexil)
    if not os.access(vexil, os.X_OK):
        print(f"no runnable vexil at {vexil}")
        return 1
    touch = shutil.which("touch")
    utc = local_time_is_utc()
    passed = failed = skipped = 0
    for case in chosen:
        if case.error:
            report = f"  {case.error}\n"
        elif not case.runs_on(PLATFORM):
            print(f"SKIP {case.full_name}: runs on {case.only} only")
            skipped += 1
            continue
        else:
            report = run_case(case, vexil, args.banner, utc, touch)
        if report:
            print(f"FAIL {case.full_name} ({case.source})\n{report}")
            failed += 1
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    if failed or unknown:
        return 1
    return SKIP if skipped and not passed else 0


if __name__ == "__main__":
    sys.exit(main())
