#!/usr/bin/env python3
"""Makes the DOS distribution: VEXIL.ZIP in the usual DOS package layout (BIN, DOC\\VEXIL
with the manual, the licence and the example, APPINFO with the package description, and
SOURCE\\VEXIL\\SOURCES.ZIP, the release's source tree in a folder vexil-VERSION) and
VEXIL.IMG, a 1.44 MB FAT12 floppy holding VEXIL.COM, VEXIL.TXT, LICENSE.TXT and the example,
made with mtools.

Every file, in all three, is stamped with the start of the release date and stands in a
fixed order, so two builds of one release give the same bytes; a DOS clock at any later
time finds them older than what VEXIL builds from them."""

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


def layout(args, sources_zip=None):
    """[(path in the package, host file)] with "/" between components, folders first."""
    files = [("APPINFO/VEXIL.LSM", pathlib.Path(args.lsm)), ("BIN/VEXIL.COM", pathlib.Path(args.com)),
             ("DOC/VEXIL/VEXIL.TXT", pathlib.Path(args.manual)),
             ("DOC/VEXIL/LICENSE.TXT", pathlib.Path(args.licence))] + example_files(args.example, "DOC/VEXIL/EXAMPLE/")
    return files + ([("SOURCE/VEXIL/SOURCES.ZIP", sources_zip)] if sources_zip else [])


def source_files(root, listing):
    """[(path in the source zip, host file)] of the tree's files that listing names, one a
    line, sorted, in the folder vexil-VERSION."""
    names = sorted(line for line in pathlib.Path(listing).read_text().splitlines() if line)
    return [(name, pathlib.Path(root) / name) for name in names]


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
    """The zip of files [(name, host file)], each stamped date_time, folders first."""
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
            if name.startswith(("APPINFO/", "SOURCE/")):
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
                            ("--source-root", "the root of the source tree"),
                            ("--source-list", "the tree's files, one a line, relative to its root"),
                            ("--version", "the release's version, for the sources' folder"),
                            ("--zip", "the VEXIL.ZIP to write"), ("--image", "the VEXIL.IMG to write")):
        parser.add_argument(option, required=True, help=meaning)
    args = parser.parse_args()
    date_time = release_time(args.date)
    stamp = calendar.timegm(date_time)
    sources_zip = pathlib.Path(args.zip).with_name("SOURCES.ZIP")
    write_zip(sources_zip, [(f"vexil-{args.version}/{name}", host)
                            for name, host in source_files(args.source_root, args.source_list)], date_time)
    files = layout(args, sources_zip)
    write_zip(pathlib.Path(args.zip), files, date_time)
    write_image(pathlib.Path(args.image), files, stamp, serial=args.date.replace("-", ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
