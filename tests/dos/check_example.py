#!/usr/bin/env python3
"""The DOS example (examples/dos) as a test in DOSBox: the exact standard output and error
and the exit code of the run that builds MANUAL.TXT, of the run that finds it up to date
and of VEXIL CLEAN, the manual's bytes after the first run, and no manual after CLEAN.
With --image the example runs as users get it, on a copy of the DOS distribution's floppy
image mounted as A:, with the VEXIL.COM on it, every result read back from the image.

Exit code 0 when everything matched, 1 when anything did not, 77 when DOSBox is not installed."""

import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the shared comparison
from compare import difference, expected_output  # noqa: E402
from emulator import log_tail  # noqa: E402
from script_edges import SKIP, missing, options  # noqa: E402
from example import BUILT, EXAMPLE, FIRST, FOLDER, SECOND, prepare, run, stamp_built  # noqa: E402

CLEAN = "CLEAN"
# In the order of the makefile's commands: TITLE.TXT replaces, each chapter appends.
PARTS = ("TITLE.TXT", "CHAP1.TXT", "CHAP2.TXT", "CHAP3.TXT")
EXPECTED = {  # key: (standard output lines, standard error lines, exit code)
    FIRST: ([b"@banner", b"",
             b"type TITLE.TXT >MANUAL.TXT", b"",
             b"type CHAP1.TXT >>MANUAL.TXT", b"",
             b"type CHAP2.TXT >>MANUAL.TXT", b"",
             b"type CHAP3.TXT >>MANUAL.TXT", b"",
             b"echo MANUAL.TXT is ready", b"MANUAL.TXT is ready"], [], 0),
    SECOND: ([b"@banner"], [b"MANUAL.TXT  Already up to date"], 0),
    CLEAN: ([b"@banner", b"", b"del MANUAL.TXT"], [], 0),
}


def judge(key, result, banner):
    """The failure report of one run, or "" when it matched."""
    if result is None:
        return f"  {key}: no result\n"
    out, err, status = result
    expected_out, expected_err, expected_status = EXPECTED[key]
    report = difference(f"{key}: standard output", expected_output(expected_out, banner), out)
    report += difference(f"{key}: standard error", expected_output(expected_err, banner), err)
    if status != expected_status:
        report += f"  {key}: exit code {status}, expected {expected_status}\n"
    return report


def main():
    parser = options(__doc__, [("--vexil", "the built VEXIL.COM"), ("--testkit", "the folder of HARNESS.COM"),
                               ("--banner", "the banner line VEXIL prints first")])
    parser.add_argument("--image", help="run the example on a copy of this VEXIL.IMG")
    parser.add_argument("--keep", help="leave the drive and the emulator's log in this new folder")
    args = parser.parse_args()
    name = "dos_floppy" if args.image else "dos_example"
    if missing(shutil.which("dosbox"), f"dosbox is not installed, so {name} cannot run in the emulator"):
        return SKIP

    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="vexil-example-"))
    work.mkdir(parents=True, exist_ok=True)
    drive = prepare(work, args.vexil, args.testkit, args.image)
    report = ""
    problem = run(work, drive, [(FIRST, [])])
    manual = b"".join((EXAMPLE / part).read_bytes() for part in PARTS)
    built = drive.read_file(FOLDER, BUILT)
    if built is None:
        report += f"  no {BUILT} after the first run\n"
    else:
        report += difference(f"{BUILT} after the first run", manual, built)
    if not problem:
        stamp_built(drive, bool(args.image))
        problem = run(work, drive, [(SECOND, []), (CLEAN, ["clean"])])
        if drive.read_file(FOLDER, BUILT) is not None:
            report += f"  {BUILT} is still there after CLEAN\n"
    banner = args.banner.encode("latin-1")
    for key in (FIRST, SECOND, CLEAN):
        report += judge(key, drive.result(key), banner)
    if problem:
        report += f"  emulator: {problem}; the end of its log:\n" + log_tail(work)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print(f"FAIL {name}\n{report}" if report else f"{name} passed")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
