#!/usr/bin/env python3
"""Runs the end-to-end tests of the Linux build of VEXIL: the cases of tests/cases, the
generated ones and the hostile checks. Each runs in a fresh temporary folder holding its
fixtures, with exactly its arguments and environment and standard input from /dev/null;
a case's exact output bytes and exit code are then judged against the case.

--list prints the name (SUITE.NAME) of every test; given names, only those run. With
--read-ahead MODE every case runs with VEXIL_READ_AHEAD=MODE in its environment, but for
those whose output shows the environment (-d, or a program that prints it), and must give
the same answers as without it; the hostile checks are left out then. Exit code
0 when every test run passed, 1 when any failed, 77 when every one named was skipped (a
case only another platform can show, or a check this host cannot make)."""

import argparse
import os
import pathlib
import shutil
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))
from case_reader import read_cases  # noqa: E402
from compare import judge  # noqa: E402
from generated import host_cases  # noqa: E402
from hostile import CHECKS, SUITE as HOSTILE, Check, Skipped, hostile_cases  # noqa: E402
from sandbox import ENCODING, Sandbox  # noqa: E402
from script_edges import SKIP  # noqa: E402

PLATFORM = "host"


def child_environment(case):
    """The case's env strings, in order; the stamps are written in UTC, as the host build
    reads them."""
    env = {}
    for string in case.env:
        name, _, value = string.partition("=")
        if name in env or not name:
            raise RuntimeError(f"the host cannot pass the env string {string!r} exactly")
        env[name.encode(ENCODING)] = value.encode(ENCODING)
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
        # Run as PROCESSOR -c -- LINE.
        body = f"printf '{{%s}}\\r\\n' \"$3\"\nexit {fixture.code}\n"
    elif touch:
        stamp = "" if fixture.touch_to is None else f"-d @{fixture.touch_to // 10**9}.{fixture.touch_to % 10**9:09d} "
        body = f"exec {quoted(touch)} {stamp}-- {quoted(fixture.target)}\n"
    else:
        raise RuntimeError("no touch program in PATH for the toucher")
    return ("#!/bin/sh\n" + body).encode(ENCODING)


def host_path(path):
    """A case's path, whose characters stand for bytes, as the host's file functions take
    those bytes."""
    return os.fsdecode(path.encode(ENCODING))


def shows_environment(case):
    """Whether the case's output holds its environment strings, where one more would show."""
    return any(arg.lower() == "-d" for arg in case.args) or "environment" in case.name


def run_case(case, vexil, banner, touch, read_ahead=None):
    """The failure report of one case, "" when it passed; read_ahead, when given, is the
    value of VEXIL_READ_AHEAD it runs with."""
    with Sandbox(vexil) as box:
        try:
            for fixture in case.fixtures:
                if fixture.kind == "file":
                    mode = 0o755 if "executable" in fixture.attributes else 0o644
                    box.write(host_path(fixture.path), fixture.content, fixture.stamp, nanoseconds=fixture.nanoseconds,
                              mode=mode)
                else:
                    box.write(host_path(fixture.path), script(fixture, touch), fixture.stamp, mode=0o755)
            env = child_environment(case)
            if read_ahead:
                env[b"VEXIL_READ_AHEAD"] = read_ahead.encode(ENCODING)
        except RuntimeError as problem:
            return f"  {problem}\n"
        out, err, status = box.run(case.args, env)
        if isinstance(status, str):
            return f"  {status}\n"
        return judge(case, out, err, status, lambda path: box.read(host_path(path)), banner)


def run_check(check, vexil, banner):
    """The failure report of one hostile check, "" when it passed; raises Skipped."""
    with Sandbox(vexil) as box:
        found = Check(box, banner)
        check(found)
        return found.report


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexil", required=True, help="the built vexil")
    parser.add_argument("--cases", required=True, help="the shared case folder")
    parser.add_argument("--banner", required=True, help="the banner line VEXIL prints first")
    parser.add_argument("--depth", required=True, type=int, help="the deepest nesting vexil takes")
    parser.add_argument("--list", action="store_true", help="print every case's name and stop")
    parser.add_argument("--read-ahead", help="run the cases with VEXIL_READ_AHEAD set to this")
    parser.add_argument("names", nargs="*", help="the cases to run (suite.case); all by default")
    args = parser.parse_args()

    cases, checks = {}, {f"{HOSTILE}.{name}": check for name, check in CHECKS.items()}
    for case in read_cases(args.cases) + host_cases() + hostile_cases(args.depth):
        if case.full_name in cases or case.full_name in checks:
            case.error = case.error or f"{case.source}: the name {case.full_name} is taken"
            case.name += "_again"
        cases[case.full_name] = case
    if args.list:
        print("\n".join(list(cases) + list(checks)))
        return 0
    if args.read_ahead:
        checks = {}
        cases = {name: case for name, case in cases.items() if not shows_environment(case)}
    chosen = [name for name in list(cases) + list(checks) if not args.names or name in args.names]
    unknown = set(args.names) - set(chosen)
    for name in sorted(unknown):
        print(f"FAIL {name}\n  no such case")
    vexil = os.path.abspath(args.vexil)
    if not os.access(vexil, os.X_OK):
        print(f"no runnable vexil at {vexil}")
        return 1
    touch = shutil.which("touch")
    banner = args.banner.encode(ENCODING)
    passed = failed = skipped = 0
    for name in chosen:
        case = cases.get(name)
        try:
            if case is None:
                report = run_check(checks[name], vexil, banner)
            elif case.error:
                report = f"  {case.error}\n"
            elif not case.runs_on(PLATFORM):
                raise Skipped(f"runs on {' '.join(case.only)} only")
            else:
                report = run_case(case, vexil, banner, touch, args.read_ahead)
        except Skipped as why:
            print(f"SKIP {name}: {why}")
            skipped += 1
            continue
        if report:
            print(f"FAIL {name} ({case.source if case else 'hostile.py'})\n{report}")
            failed += 1
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    if failed or unknown:
        return 1
    return SKIP if skipped and not passed else 0


if __name__ == "__main__":
    sys.exit(main())
