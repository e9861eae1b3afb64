#!/usr/bin/env python3
"""The DOS distribution's floppy image as users get it: a copy of VEXIL.IMG is mounted in
DOSBox as drive A:, and A:\\VEXIL.COM builds the example in A:\\EXAMPLE on the image's own
FAT file system: the run that builds MANUAL.TXT, the run that finds it up to date and
VEXIL CLEAN, with their exact output and exit codes, the manual's bytes, and no manual
after CLEAN. Every result is read back from the image.

DOSBox's FAT driver stamps the files it writes with date and time 0, older than anything,
so between the first start and the second the host rewrites MANUAL.TXT on the image with
a stamp later than any release's chapters, as a DOS clock would have stamped it.

Exit code 0 when everything matched, 1 when anything did not, 77 when DOSBox is not installed."""

import argparse
import calendar
import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
from check_example import CLEAN, PARTS, judge  # noqa: E402
from drive import BANNER_KEY  # noqa: E402
from emulator import log_tail, start  # noqa: E402
from example import BUILT, ENV, EXAMPLE, FIRST, SECOND  # noqa: E402
from fat_image import FatImage  # noqa: E402
from transcript import difference  # noqa: E402

SKIP = 77
TIMEOUT = 60
LATER_STAMP = calendar.timegm((2099, 12, 31, 0, 0, 0))
TAILS = {BANNER_KEY: " -x", FIRST: "", SECOND: "", CLEAN: " clean"}


class FloppyDrive:
    """The emulator's C: drive: the harness, the copy of the image and RUN.BAT, which mounts
    the image as A: and does the runs of one emulator start there; the harness's control
    and result files are on the image, in A:\\CTL and A:\\OUT."""

    def __init__(self, root, image, testkit):
        self.root = pathlib.Path(root)
        self.root.mkdir(parents=True)
        shutil.copy(pathlib.Path(testkit) / "HARNESS.COM", self.root / "HARNESS.COM")
        shutil.copy(image, self.root / "VEXIL.IMG")
        self.image = FatImage(self.root / "VEXIL.IMG")
        for folder in ("CTL", "OUT"):
            self.image.make_folder(folder)
        for key, tail in TAILS.items():
            control = "\n".join(["A:\\VEXIL.COM", tail] + ENV) + "\n"
            self.image.write(f"CTL/{key}.TXT", control.encode("latin-1"), stamp=0)

    def prepare(self, keys):
        """Writes RUN.BAT for the runs of the next emulator start."""
        batch = ["@echo off", "imgmount a C:\\VEXIL.IMG -t floppy", "a:", "cd \\EXAMPLE"]
        batch += [f"C:\\HARNESS.COM {key}" for key in keys] + ["c:", "echo done>C:\\DONE.TXT"]
        (self.root / "RUN.BAT").write_bytes("\r\n".join(batch).encode("latin-1") + b"\r\n")
        (self.root / "DONE.TXT").unlink(missing_ok=True)

    def finished(self):
        return (self.root / "DONE.TXT").exists()

    def result(self, key):
        """(stdout, stderr, launch status) of a run, read from the image, or None."""
        out, err, status = (self.image.read(f"OUT/{key}.{ext}") for ext in ("OUT", "ERR", "XIT"))
        try:
            return out, err, int(status)
        except (TypeError, ValueError):
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--image", required=True, help="the built VEXIL.IMG")
    parser.add_argument("--testkit", required=True, help="the folder of HARNESS.COM")
    parser.add_argument("--keep", help="leave the drive and the emulator's log in this new folder")
    args = parser.parse_args()
    if not shutil.which("dosbox"):
        print("SKIPPED: dosbox is not installed, so the floppy image cannot be mounted")
        return SKIP

    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="vexil-floppy-"))
    work.mkdir(parents=True, exist_ok=True)
    drive = FloppyDrive(work / "drive", args.image, args.testkit)
    drive.prepare([BANNER_KEY, FIRST])
    problem = start(work, drive, TIMEOUT)
    report = ""
    manual = b"".join((EXAMPLE / part).read_bytes() for part in PARTS)
    built = drive.image.read(f"EXAMPLE/{BUILT}")
    if built is None:
        report += f"  no {BUILT} after the first run\n"
    else:
        report += difference(f"{BUILT} after the first run", manual, built)
        drive.image.write(f"EXAMPLE/{BUILT}", built, LATER_STAMP)
    if not problem:
        drive.prepare([SECOND, CLEAN])
        problem = start(work, drive, TIMEOUT)
        if drive.image.read(f"EXAMPLE/{BUILT}") is not None:
            report += f"  {BUILT} is still there after CLEAN\n"
    banner_run = drive.result(BANNER_KEY)
    banner = banner_run[0].split(b"\r\n")[0] if banner_run else b"?"
    for key in (FIRST, SECOND, CLEAN):
        report += judge(key, drive.result(key), banner)
    if problem:
        report += f"  emulator: {problem}; the end of its log:\n" + log_tail(work)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print(f"FAIL dos_floppy\n{report}" if report else "dos_floppy passed")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
