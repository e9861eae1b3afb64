#!/usr/bin/env python3
"""Runs the end-to-end cases against VEXIL.COM in DOSBox: one emulator start for every case
that DOS can show, then the exact bytes of each case's standard output and error and its
exit code compared with the case's expectations. Results come only from the files the
harness writes: the emulator's own exit status says nothing.

The cases run in a host folder that DOSBox mounts, or with --disk on a FAT disk image that
mtools writes (each case's files in the order it lists them, with their stamps and
attributes) and DOSBox mounts with IMGMOUNT; the results are then read back from the image.

Exit code 0 when every case passed, 1 when any failed, 77 when DOSBox is not installed."""

import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the shared reader
from case_reader import read_cases  # noqa: E402
from compare import judge  # noqa: E402
from drive import DOSBOX_PROCESSOR, DiskImage, Drive  # noqa: E402
from emulator import log_tail, start  # noqa: E402
from breaks import break_cases  # noqa: E402
from environment import environment_cases  # noqa: E402
from passes import pass_cases  # noqa: E402
from fixture_copies import lay_out  # noqa: E402
from freedos import PROCESSOR as FREECOM, as_freedos_shows, freedos_disk, freedos_folder  # noqa: E402
from limits import limit_cases  # noqa: E402
from script_edges import SKIP, missing, options  # noqa: E402


def verdict(case, result, drive, key, banner):
    """The failure report of one case, or "" when it passed."""
    if result is None:
        return "  no result\n"
    out, err, status = result
    report = judge(case, out, err, status, lambda path: drive.read_file(key, path), banner)
    if status < 0:
        report += "  (VEXIL.COM could not be started)\n"
    return report


def main():
    parser = options(__doc__, [("--vexil", "the built VEXIL.COM, with VEXIL.map beside it"),
                               ("--testkit", "folder of HARNESS.COM and the fixture programs"),
                               ("--cases", "the shared case folder"),
                               ("--banner", "the banner line VEXIL prints first"),
                               ("--counting", "VEXCALLS.COM, VEXIL.COM that counts its DOS calls")])
    parser.add_argument("--depth", required=True, type=int, help="the deepest nesting VEXIL.COM takes")
    parser.add_argument("--disk", action="store_true", help="run the cases on a FAT disk image")
    parser.add_argument("--freedos", metavar="DIR", help="run the cases under the FreeDOS kernel and FreeCOM of "
                        "DIR, booted from a FAT disk image")
    parser.add_argument("--keep", help="leave the drive and the emulator's log in this new folder")
    args = parser.parse_args()
    if missing(shutil.which("dosbox"), "dosbox is not installed, so VEXIL.COM cannot be tested in the emulator"):
        return SKIP
    freedos = args.freedos and freedos_folder(args.freedos)
    if args.freedos and missing(freedos, f"the FreeDOS kernel and FreeCOM are not in {args.freedos}, so the "
                                         "cases did not run under FreeDOS"):
        return SKIP

    cases = read_cases(args.cases) + limit_cases(pathlib.Path(args.vexil).with_suffix(".map"), args.depth)
    cases += environment_cases() + pass_cases(pathlib.Path(args.vexil).with_suffix(".map")) + break_cases()
    if freedos:
        cases = as_freedos_shows(cases)
    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="vexil-dos-"))
    work.mkdir(parents=True, exist_ok=True)
    processor = DOSBOX_PROCESSOR
    if freedos:
        # dos-freedos: a platform only the generated cases name (tests/dos/passes.py).
        platforms, store, processor = ("dos", "dos-disk", "dos-freedos"), freedos_disk(freedos), FREECOM
    elif args.disk:
        platforms, store = ("dos", "dos-disk"), (lambda root: DiskImage(root, "CASES.IMG"))
    else:
        platforms, store = ("dos", "dos-folder"), None
    drive = Drive(work / "drive", args.testkit, store=store, vexil=args.vexil, processor=processor,
                  counting=args.counting)
    failed = {}
    planned, skipped = lay_out(cases, platforms, drive, failed)
    drive.write_batch()
    problem = start(work, drive, timeout=60 + 2 * len(planned))

    banner = args.banner.encode("latin-1")
    passed, stopped_in = 0, None
    for key, case in planned:
        result = drive.result(key)
        if result is None and stopped_in is None:
            stopped_in = case.full_name
        report = verdict(case, result, drive, key, banner)
        if report:
            failed[case.full_name] = f"  ({case.source}, folder {key})\n" + report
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
