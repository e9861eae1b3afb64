#!/usr/bin/env python3
"""Makes the DOS distribution: VEXIL.ZIP in the usual DOS package layout (BIN, DOC\\VEXIL
with the manual, the licence and the example, APPINFO with the package description) and
VEXIL.IMG, a 1.44 MB FAT12 floppy holding VEXIL.COM, VEXIL.TXT, LICENSE.TXT and the example,
made with mtools.

Every file, in both, is stamped with the start of the release date, so two builds of one
release give the same bytes; a DOS clock at any later time finds them older than what
VEXIL builds from them."""

import argparse
import calendar
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

DOS_NAME = re.compile(r"[A-Z0-9_$~!#%&@^()'{}-]{1,8}(\.[A-Z0-9_$~!#%&@^()'{}-]{1,3})?")
FILE_ATTRIBUTE, DIRECTORY_ATTRIBUTE = 0x20, 0x10  # archive bit; directory bit
MS_DOS = 0  # the "made by" system whose attribute bits the unzipper applies


def example_files(folder, place):
    """[(path in the package, host file)] of the example's files in folder, each put in place."""
    return [(place + p.name, p) for p in sorted(pathlib.Path(folder).iterdir())
            if p.is_file() and DOS_NAME.fullmatch(p.name)]


def release_time(date):
    """The start of the release date YYYY-MM-DD, as a zip entry's date_time."""
    year, month, day = (int(part) for part in date.split("-"))
    return (year, month, day, 0, 0, 0)


def layout(args):
    """[(path in the package, host file)] with "/" between components, folders first."""
    return [("APPINFO/VEXIL.LSM", pathlib.Path(args.lsm)), ("BIN/VEXIL.COM", pathlib.Path(args.com)),
            ("DOC/VEXIL/VEXIL.TXT", pathlib.Path(args.manual)),
            ("DOC/VEXIL/LICENSE.TXT", pathlib.Path(args.licence))] + example_files(args.example, "DOC/VEXIL/EXAMPLE/")


def folders(paths):
    seen = []
    for path in paths:
        parts = path.split("/")[:-1]
        for n in range(1, len(parts) + 1):
            folder = "/".join(parts[:n]) + "/"
            if folder not in seen:
                seen.append(folder)
    return seen


def write_zip(path, files, date_time):
    temporary = path.with_suffix(".tmp")
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as archive:
        for folder in folders(name for name, _ in files):
            info = zipfile.ZipInfo(folder, date_time)
            info.create_system, info.external_attr = MS_DOS, DIRECTORY_ATTRIBUTE
            archive.writestr(info, b"")
        for name, source in files:
            info = zipfile.ZipInfo(name, date_time)
            info.create_system, info.external_attr = MS_DOS, FILE_ATTRIBUTE
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, source.read_bytes())
    temporary.replace(path)


def mtools(image, stamp, *command):
    """Runs one mtools command on the image; the stamps it writes are stamp's UTC time."""
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", TZ="UTC0", SOURCE_DATE_EPOCH=str(stamp))
    subprocess.run([command[0], "-i", str(image), *command[1:]], env=env, check=True)


def write_image(path, files, stamp, serial):
    """The floppy: VEXIL.COM, VEXIL.TXT and LICENSE.TXT at the root, the example in EXAMPLE."""
    temporary = path.with_suffix(".tmp")
    temporary.unlink(missing_ok=True)
    mtools(temporary, stamp, "mformat", "-C", "-f", "1440", "-v", "VEXIL", "-N", serial, "::")
    mtools(temporary, stamp, "mmd", "::EXAMPLE")
    with tempfile.TemporaryDirectory() as staging:
        for name, source in files:
            if name.startswith("APPINFO/"):
                continue
            staged = pathlib.Path(staging) / name.rsplit("/", 1)[-1]
            shutil.copyfile(source, staged)
            os.utime(staged, (stamp, stamp))
            place = "::EXAMPLE/" if "/EXAMPLE/" in name else "::"
            mtools(temporary, stamp, "mcopy", "-m", str(staged), place + staged.name)
    temporary.replace(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option, meaning in (("--com", "the built VEXIL.COM"), ("--manual", "VEXIL.TXT"),
                            ("--licence", "LICENSE.TXT, the licence as a DOS text file"),
                            ("--lsm", "the package description VEXIL.LSM"),
                            ("--example", "the folder of the DOS example"),
                            ("--date", "the release date, YYYY-MM-DD"),
                            ("--zip", "the VEXIL.ZIP to write"), ("--image", "the VEXIL.IMG to write")):
        parser.add_argument(option, required=True, help=meaning)
    args = parser.parse_args()
    date_time = release_time(args.date)
    stamp = calendar.timegm(date_time)
    files = layout(args)
    write_zip(pathlib.Path(args.zip), files, date_time)
    write_image(pathlib.Path(args.image), files, stamp, serial=args.date.replace("-", ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
