#!/usr/bin/env python3
"""The DOS distribution's contents: VEXIL.ZIP holds exactly the DOS package layout, each
file the same bytes as what it was made from (the licence as a DOS text file), a package
description in LSM form with every field, the banner's version, the MIT licence and a
maintainer's address, and SOURCE\\VEXIL\\SOURCES.ZIP, which holds exactly the release's tree
in the folder vexil-VERSION and comes out byte for byte the same when made again from a copy
of the tree whose files carry other times; VEXIL.IMG is a 1.44 MB FAT12 floppy holding
VEXIL.COM, VEXIL.TXT, LICENSE.TXT and the example in EXAMPLE, read back with mtools.

Exit code 0 when both are right, 1 otherwise."""

import io
import os
import pathlib
import re
import struct
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges
from fat_image import FatImage  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "packaging" / "dos"))  # how the package is made
import dos_package  # noqa: E402
from script_edges import finish, options  # noqa: E402

EXAMPLE = pathlib.Path(__file__).parents[2] / "examples" / "dos"
EXAMPLE_FILES = ("CHAP1.TXT", "CHAP2.TXT", "CHAP3.TXT", "MAKEFILE", "TITLE.TXT")
LSM_FIELDS = ("Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy")
FLOPPY_BYTES, FLOPPY_SECTORS = 1474560, 2880


def check_lsm(data, version):
    problems = []
    if re.search(rb"(?<!\r)\n", data) or not data.endswith(b"\r\n"):
        problems.append("VEXIL.LSM: not every line ends with CR LF")
    lines = data.decode("ascii", "replace").split("\r\n")
    if lines[0] != "Begin3" or "End" not in lines:
        problems.append("VEXIL.LSM: does not run from Begin3 to End")
    fields = dict(re.findall(r"^([A-Za-z-]+):\s+(.+)$", "\n".join(lines), re.M))
    problems += [f"VEXIL.LSM: no field {name}" for name in LSM_FIELDS if not fields.get(name)]
    if fields.get("Version") != version:
        problems.append(f"VEXIL.LSM: version {fields.get('Version')!r}, the banner says {version!r}")
    if not re.fullmatch(r"\d{4}-\d\d-\d\d", fields.get("Entered-date", "")):
        problems.append("VEXIL.LSM: the entered date is no YYYY-MM-DD")
    if fields.get("Copying-policy") != "MIT":
        problems.append(f"VEXIL.LSM: copying policy {fields.get('Copying-policy')!r}, not the MIT licence")
    if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>", fields.get("Maintained-by", "")):
        problems.append(f"VEXIL.LSM: {fields.get('Maintained-by')!r} is no 'Name <address>'")
    return problems


def check_zip(path, sources, version):
    with zipfile.ZipFile(path) as archive:
        files = {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}
        problems = [f"VEXIL.ZIP: {bad}" for bad in [archive.testzip()] if bad]
    expected = {name for name in sources} | {"APPINFO/VEXIL.LSM", "SOURCE/VEXIL/SOURCES.ZIP"}
    if set(files) != expected:
        problems.append(f"VEXIL.ZIP: holds {sorted(files)}, not {sorted(expected)}")
    problems += [f"VEXIL.ZIP: {name} differs from what it was made from"
                 for name, source in sources.items() if files.get(name, source) != source]
    return problems + check_lsm(files.get("APPINFO/VEXIL.LSM", b""), version)


def check_sources(zip_path, root, listing, version, date):
    """SOURCE/VEXIL/SOURCES.ZIP: the listed files of the tree at root, and the same bytes
    when made again from a copy of them stamped otherwise."""
    with zipfile.ZipFile(zip_path) as archive:
        made = archive.read("SOURCE/VEXIL/SOURCES.ZIP") if "SOURCE/VEXIL/SOURCES.ZIP" in archive.namelist() else None
    if made is None:
        return ["VEXIL.ZIP: no SOURCE/VEXIL/SOURCES.ZIP"]
    files = dos_package.source_files(root, listing)
    with zipfile.ZipFile(io.BytesIO(made)) as archive:
        held = {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}
    expected = {f"vexil-{version}/{name}": host.read_bytes() for name, host in files}
    problems = []
    if set(held) != set(expected):
        problems.append(f"SOURCES.ZIP: holds {len(held)} files, the tree {len(expected)}; "
                        f"{sorted(set(held) ^ set(expected))[:5]} differ")
    problems += [f"SOURCES.ZIP: {name} differs from the tree" for name in expected if held.get(name, expected[name])
                 != expected[name]]
    with tempfile.TemporaryDirectory() as work:
        copies = []
        for n, (name, host) in enumerate(files):
            copy = pathlib.Path(work) / "tree" / name
            copy.parent.mkdir(parents=True, exist_ok=True)
            copy.write_bytes(host.read_bytes())
            os.utime(copy, (1_000_000_000 + n, 1_000_000_000 + n))
            copies.append((f"vexil-{version}/{name}", copy))
        again = pathlib.Path(work) / "AGAIN.ZIP"
        dos_package.write_zip(again, copies, dos_package.release_time(date))
        if again.read_bytes() != made:
            problems.append("SOURCES.ZIP: made again from a copy of the tree, it differs")
    return problems


def check_image(path, sources):
    data = pathlib.Path(path).read_bytes()
    problems = []
    sectors, file_system = struct.unpack_from("<H", data, 19)[0], data[54:62]
    if len(data) != FLOPPY_BYTES or sectors != FLOPPY_SECTORS or file_system != b"FAT12   ":
        problems.append(f"VEXIL.IMG: {len(data)} bytes, {sectors} sectors, {file_system!r}: no 1.44 MB FAT12 floppy")
    image = FatImage(path)
    for name, source in sources.items():
        place = name.replace("BIN/", "").replace("DOC/VEXIL/", "")
        if image.read(place) != source:
            problems.append(f"VEXIL.IMG: {place} is missing or differs from what it was made from")
    return problems


def main():
    args = options(__doc__, [("--zip", "the built VEXIL.ZIP"), ("--image", "the built VEXIL.IMG"),
                             ("--vexil", "the built VEXIL.COM"), ("--manual", "doc/VEXIL.TXT"),
                             ("--licence", "LICENSE, the licence as written"),
                             ("--banner", "the banner line VEXIL prints first"),
                             ("--source-root", "the root of the source tree"),
                             ("--source-list", "the tree's files, one a line"),
                             ("--date", "the release date, YYYY-MM-DD")]).parse_args()
    version = args.banner.rsplit(" ", 1)[-1]
    sources = {"BIN/VEXIL.COM": pathlib.Path(args.vexil).read_bytes(),
               "DOC/VEXIL/VEXIL.TXT": pathlib.Path(args.manual).read_bytes(),
               "DOC/VEXIL/LICENSE.TXT": pathlib.Path(args.licence).read_bytes().replace(b"\n", b"\r\n")}
    sources.update({f"DOC/VEXIL/EXAMPLE/{name}": (EXAMPLE / name).read_bytes() for name in EXAMPLE_FILES})
    problems = check_zip(args.zip, sources, version) + check_image(args.image, sources)
    problems += check_sources(args.zip, args.source_root, args.source_list, version, args.date)
    return finish(problems, "dos_package passed")


if __name__ == "__main__":
    sys.exit(main())
