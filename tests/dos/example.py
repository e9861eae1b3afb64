#!/usr/bin/env python3
"""Runs VEXIL.COM on the DOS example (examples/dos) in DOSBox and shows each run's output
and exit code: a first run builds MANUAL.TXT; the host then stamps MANUAL.TXT later than its
chapters, and a second run, in a second emulator start, finds it up to date. The example
runs in a host folder, or on a copy of the DOS distribution's floppy image.

Exit code 0 when both runs ended with 0, 1 otherwise."""

import calendar
import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the shared reader and edges
from case_reader import DEFAULT_STAMP  # noqa: E402
from drive import DOS_NAME, DiskImage, Drive  # noqa: E402
from emulator import log_tail, start  # noqa: E402
from script_edges import options  # noqa: E402

EXAMPLE = pathlib.Path(__file__).parents[2] / "examples" / "dos"
FOLDER = "EXAMPLE"
BUILT = "MANUAL.TXT"
ENV = ["COMSPEC=Z:\\COMMAND.COM"]
TIMEOUT = 60
FIRST, SECOND = "FIRST", "SECOND"
SOURCE_STAMP = DEFAULT_STAMP
# One DOS grain (2 s) later than the chapters: an equal stamp would count as out of date.
BUILT_STAMP = SOURCE_STAMP + 2
# The image's chapters carry the release date; DOSBox stamps what it writes there with date 0.
IMAGE_BUILT_STAMP = calendar.timegm((2099, 12, 31, 0, 0, 0))


def prepare(work, vexil, testkit, image=None):
    """A drive holding VEXIL.COM, the harness and the example's files in C:\\EXAMPLE, each
    stamped SOURCE_STAMP so that no run depends on the host's clock; or, given the floppy
    image, a copy of it as A:, which holds VEXIL.COM and the example in A:\\EXAMPLE."""
    if image:
        return Drive(work / "drive", testkit, store=lambda root: DiskImage(root, "VEXIL.IMG", image))
    drive = Drive(work / "drive", testkit, vexil=vexil)
    for source in sorted(EXAMPLE.iterdir()):
        if source.is_file() and DOS_NAME.fullmatch(source.name):
            drive.store.write(f"{FOLDER}/{source.name}", source.read_bytes(), SOURCE_STAMP)
    return drive


def run(work, drive, runs):
    """One emulator start doing the runs added so far and then the runs [(key, args)] of
    VEXIL.COM in C:\\EXAMPLE; returns a problem text or ""."""
    for key, args in runs:
        drive.add_run(key, args, ENV, folder=FOLDER)
    drive.write_batch()
    return start(work, drive, TIMEOUT)


def stamp_built(drive, on_image):
    """Stamps the built file, if the first run made it, later than its chapters."""
    built = drive.read_file(FOLDER, BUILT)
    if built is not None:
        drive.store.write(f"{FOLDER}/{BUILT}", built, IMAGE_BUILT_STAMP if on_image else BUILT_STAMP)


def text(data):
    lines = data.decode("latin-1").replace("\r\n", "\n").splitlines()
    return "".join(f"    {line}\n" for line in lines) if data else "    (nothing)\n"


def show(title, result):
    """Prints one run; True when it ended with exit code 0."""
    print(title)
    if result is None:
        print("  no result: the run did not finish\n")
        return False
    out, err, status = result
    print(f"  standard output:\n{text(out)}  standard error:\n{text(err)}  exit code: {status}\n")
    return status == 0


def main():
    parser = options(__doc__, [("--vexil", "the built VEXIL.COM"), ("--testkit", "the folder of HARNESS.COM")])
    parser.add_argument("--image", help="run the example on a copy of this VEXIL.IMG")
    args = parser.parse_args()
    work = pathlib.Path(tempfile.mkdtemp(prefix="vexil-example-"))
    try:
        drive = prepare(work, args.vexil, args.testkit, args.image)
        problem = run(work, drive, [(FIRST, [])])
        prompt = ("A:" if args.image else "C:") + "\\EXAMPLE> VEXIL"
        ok = show(f"{prompt}      (first run: builds MANUAL.TXT)", drive.result(FIRST))
        if not problem:
            stamp_built(drive, bool(args.image))
            print(f"(the host stamps {BUILT} later than its chapters)\n")
            problem = run(work, drive, [(SECOND, [])])
            ok = show(f"{prompt}      (second run: nothing to do)", drive.result(SECOND)) and ok
        built = drive.read_file(FOLDER, BUILT)
        if built is not None:
            print(f"{BUILT} as built:\n{text(built)}")
        if problem:
            print(f"emulator: {problem}; the end of its log:\n" + log_tail(work))
        return 0 if ok and not problem else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
