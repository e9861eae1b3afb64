#!/usr/bin/env python3
"""Runs VEXIL.EXE's tests under Wine, in one Wine session: the platform's own tests, then
every end-to-end case that Windows can show, the table of its exit codes, and the host's
generated and hostile cases (the makefile's length limit, oversize lines, the nesting
limit), each run by the harness
with exactly the case's arguments and environment, and the exact bytes of its standard
output and error, its exit code and the files it expects compared with the case.

Wine gives every process some variables of its own (WINEDATADIR, SystemRoot and the like),
after the ones it was started with. VEXIL imports them like any other, so the -d dump lists
them after the case's own: a probe run with one variable shows which they are, and a case
that dumps the macros expects them in that place.

Wine now and then fails to start a process (about one case run in 1,500 here, more on a
busy machine), which a case shows as a program that could not be started. So a case, the
probe or the platform tests that fail run once more, alone, in a fresh folder; they pass
only when that run passes, and the report names them either way.

Exit code 0 when everything passed, 1 when anything failed, 77 when Wine or the Windows
build is missing."""

import argparse
import concurrent.futures
import dataclasses
import pathlib
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the shared reader
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "host"))  # cases made, not written
from case_reader import read_cases  # noqa: E402
from compare import judge  # noqa: E402
from drive import Drive  # noqa: E402
from exit_codes import exit_code_cases  # noqa: E402
from fixture_copies import lay_out  # noqa: E402
from generated import host_cases  # noqa: E402
from hostile import hostile_cases  # noqa: E402
from script_edges import SKIP, missing  # noqa: E402
from wine import Session, find_wine, windows_path  # noqa: E402

PLATFORMS = ("win",)
WORKERS = 4
# The harness ends a run after 20 s; this is the limit for the harness itself.
RUN_SECONDS = 60
# Wine on a file system that tells letter case apart finds a name written in another case
# than the file's only by reading the whole directory; with 10,000 dependents, each looked up
# again by its upper-cased found name, that takes most of a minute. Windows' own file systems
# look names up directly, so this says nothing about VEXIL.EXE.
TOO_SLOW_UNDER_WINE = {"hostile.rule_line_of_10000_dependents_is_made"}
PROBE_KEY = "PROBE"
PROBE_VARIABLE = b"VEXIL_PROBE"
MACRO_LINE = re.compile(rb"macro name = (.*?) body = ")


def wine_variables(drive, session):
    """The macro lines of the variables Wine adds to a process's environment, in order."""
    for attempt in (1, 2):
        key = f"{PROBE_KEY}{attempt}"
        drive.add_run(key, ["-d"], [PROBE_VARIABLE.decode() + "=1"])
        (drive.folder(key) / "makefile").write_bytes(b"")
        session.run(drive.harness(), [key], drive.folder(key), RUN_SECONDS)
        result = drive.result(key)
        if result and PROBE_VARIABLE in result[0]:
            break
    else:
        raise RuntimeError("the probe run, twice, showed no dump of its variable")
    lines = result[0].split(b"\r\n")
    names = [MACRO_LINE.match(line) for line in lines]
    start = next(i for i, m in enumerate(names) if m and m.group(1) == PROBE_VARIABLE) + 1
    end = start
    while end < len(lines) and names[end]:
        end += 1
    added = lines[start:end]
    # The search path makes an empty PATH when the environment has none: that one is VEXIL's.
    return [line for line in added if line != b"macro name = PATH body = "]


def with_wine_variables(case, added):
    """The case as Windows under Wine shows it: where it dumps the macros, Wine's variables
    follow those of the case's environment, whose names Windows takes upper-cased."""
    if not any(arg.upper() == "-D" for arg in case.args) or case.stdout is None:
        return case
    names = []
    for text in case.env:
        name = text.split("=", 1)[0].upper().encode("latin-1")
        if not text.startswith("=") and name not in names:
            names.append(name)
    macros = [i for i, line in enumerate(case.stdout) if MACRO_LINE.match(line)]
    if not macros:
        return case  # the run ends before the dump
    at = macros[len(names)] if len(names) < len(macros) else macros[-1] + 1
    extra = [line for line in added if MACRO_LINE.match(line).group(1) not in names]
    return dataclasses.replace(case, stdout=case.stdout[:at] + extra + case.stdout[at:])


def verdict(drive, key, case, added, banner):
    """The failure report of the case's run in folder key, "" when it passed."""
    result = drive.result(key)
    if result is None:
        return "  no result (the harness did not finish)\n"
    if result[2] is None:
        return "  still running after the time limit; ended\n"
    out, err, status = result
    return judge(with_wine_variables(case, added), out, err, status, lambda path: drive.read_file(key, path), banner)


def run_all(session, drive, keys):
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for future in [pool.submit(session.run, drive.harness(), [key], drive.folder(key), RUN_SECONDS) for key in keys]:
            future.result()


def platform_tests(session, tests, testkit, work):
    """The report of the platform's own tests, "" when they passed, at the first run or, in
    a fresh folder, at the second (which is then said)."""
    reports = []
    for attempt in (1, 2):
        folder = work / f"platform{attempt}"
        folder.mkdir()
        status, output = session.run(pathlib.Path(tests).resolve(), [windows_path(testkit)], folder, RUN_SECONDS)
        if status == 0:
            if reports:
                print(f"PASSED ON A SECOND RUN the platform tests; the first:\n{reports[0]}")
            return ""
        why = "stopped by the time limit" if status is None else f"exit code {status}"
        reports.append(f"  {why}\n" + "".join(f"    {line}\n" for line in output.decode("latin-1").splitlines()))
    return "  (failed twice)\n" + reports[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexil", help="the built VEXIL.EXE (none: the Windows build was skipped)")
    parser.add_argument("--testkit", help="folder of HARNESS.EXE and the fixture programs")
    parser.add_argument("--platform-tests", help="the built PLATFORM_TESTS.EXE")
    parser.add_argument("--cases", required=True, help="the shared case folder")
    parser.add_argument("--banner", required=True, help="the banner line VEXIL prints first")
    parser.add_argument("--depth", required=True, type=int, help="the deepest nesting VEXIL.EXE takes")
    parser.add_argument("--prefix", required=True, help="the Wine prefix to use (made when missing)")
    parser.add_argument("--keep", help="leave the folder of the runs in this new folder")
    args = parser.parse_args()
    wine = find_wine()
    if missing(args.vexil, "VEXIL.EXE was not built (no MinGW-w64 cross compiler)"):
        return SKIP
    if missing(wine, "Wine is not installed, so VEXIL.EXE cannot be run"):
        return SKIP

    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="vexil-win-"))
    work.mkdir(parents=True, exist_ok=True)
    drive = Drive(work / "drive", args.vexil, args.testkit)
    failed = {}
    cases = read_cases(args.cases) + exit_code_cases() + host_cases() + hostile_cases(args.depth)
    planned, skipped = lay_out(cases, PLATFORMS, drive, failed, TOO_SLOW_UNDER_WINE)

    banner = args.banner.encode("latin-1")
    passed, retried = 0, []
    with Session(wine, args.prefix) as session:
        report = platform_tests(session, args.platform_tests, args.testkit, work)
        if report:
            failed["platform tests"] = report
        added = wine_variables(drive, session)
        run_all(session, drive, [key for key, _ in planned])
        for key, case in planned:
            report = verdict(drive, key, case, added, banner)
            if report:
                again = f"R{len(retried) + 1:03d}"
                drive.add_case(again, case)
                session.run(drive.harness(), [again], drive.folder(again), RUN_SECONDS)
                retried.append((case, key, report))
                twice = verdict(drive, again, case, added, banner)
                report = f"  ({case.source}, folders {key} and {again}: failed twice)\n" + report if twice else ""
            if report:
                failed[case.full_name] = report
            else:
                passed += 1
    for case, key, report in retried:
        if case.full_name not in failed:
            print(f"PASSED ON A SECOND RUN {case.full_name}; the first, in folder {key}:\n{report}")
    for name, report in failed.items():
        print(f"FAIL {name}\n{report}")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{passed} passed, {len(failed)} failed, {len(skipped)} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
