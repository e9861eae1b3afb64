#!/usr/bin/env python3
"""Runs the end-to-end cases against VEXIL.COM in DOSBox: one emulator start for every case
that DOS can show, then the exact bytes of each case's standard output and error and its
exit code compared with the case's expectations. Results come only from the files the
harness writes: the emulator's own exit status says nothing.

Exit code 0 when every case passed, 1 when any failed, 77 when DOSBox is not installed."""

import argparse
import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
from cases import read_cases  # noqa: E402
from drive import CaseError, Drive  # noqa: E402
from emulator import log_tail, start  # noqa: E402
from limits import limit_cases  # noqa: E402
from transcript import difference, transcript  # noqa: E402

SKIP = 77
HERE = pathlib.Path(__file__).parent
LIMITS_HEADER = HERE.parents[1] / "src" / "platform" / "dos" / "platform_limits.h"


def judge(case, result, drive, key, banner):
    """The failure report of one case, or "" when it passed."""
    if result is None:
        return "  no result\n"
    out, err, status = result
    report = difference("standard output", transcript(case.stdout, banner), out)
    report += difference("standard error", transcript(case.stderr, banner), err)
    if status != case.exit:
        report += f"  exit code {status}, expected {case.exit}"
        report += " (VEXIL.COM could not be started)\n" if status < 0 else "\n"
    for path, lines in case.expect_files:
        actual = drive.read_file(key, path)
        # DOS programs end text lines with CR LF: either ending stands for the case's lines,
        # as long as every line has the same one.
        lf, crlf = (b"".join(line + end for line in lines) for end in (b"\n", b"\r\n"))
        if actual is None:
            report += f"  no file {path} after the run\n"
        elif actual not in (lf, crlf):
            report += difference(f"file {path}", lf, actual)
    return report


def plan(cases, drive, failed):
    """Lays out every case DOS can show; returns [(folder key, case)] and the skipped cases."""
    planned, skipped, names = [], [], set()
    for case in cases:
        if case.name in names:
            case.error = case.error or f"{case.source}: the name {case.name} is taken"
            case.name += "_again"
        names.add(case.name)
        if case.only == "host":
            skipped.append(case)
        elif case.error:
            failed[case.name] = f"  {case.error}\n"
        else:
            key = f"C{len(planned) + 1:03d}"
            try:
                drive.add_case(key, case)
                planned.append((key, case))
            except CaseError as error:
                failed[case.name] = f"  {error}\n"
    return planned, skipped


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexil", required=True, help="the built VEXIL.COM, with VEXIL.map beside it")
    parser.add_argument("--testkit", required=True, help="folder of HARNESS.COM and the fixture programs")
    parser.add_argument("--cases", required=True, help="the shared case folder")
    parser.add_argument("--keep", help="leave the drive and the emulator's log in this new folder")
    args = parser.parse_args()
    if not shutil.which("dosbox"):
        print("SKIPPED: dosbox is not installed, so VEXIL.COM cannot be tested in the emulator")
        return SKIP

    cases = (read_cases(args.cases) + read_cases(HERE, extensions=True)
             + limit_cases(pathlib.Path(args.vexil).with_suffix(".map"), LIMITS_HEADER))
    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="vexil-dos-"))
    work.mkdir(parents=True, exist_ok=True)
    drive = Drive(work / "drive", args.vexil, args.testkit)
    drive.add_banner_run()
    failed = {}
    planned, skipped = plan(cases, drive, failed)
    drive.write_batch()
    problem = start(work, drive, timeout=60 + 2 * len(planned))

    banner = drive.banner()
    passed, stopped_in = 0, None
    for key, case in planned:
        result = drive.result(key)
        if result is None and stopped_in is None:
            stopped_in = case.name
        report = judge(case, result, drive, key, banner)
        if report:
            failed[case.name] = f"  ({case.source}, folder {key})\n" + report
        else:
            passed += 1
    for name, report in failed.items():
        print(f"FAIL {name}\n{report}")
    if problem:
        where = f", in the case {stopped_in} (it hung or crashed; later cases did not run)" if stopped_in else ""
        print(f"emulator: {problem}{where}; the end of its log:\n" + log_tail(work))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{passed} passed, {len(failed)} failed, {len(skipped)} skipped")
    return 1 if failed or problem else 0


if __name__ == "__main__":
    sys.exit(main())
