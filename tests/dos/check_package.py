#!/usr/bin/env python3
"""The DOS distribution's contents: VEXIL.ZIP holds exactly the DOS package layout, each
file the same bytes as what it was made from (the licence as a DOS text file), and a
package description in LSM form with every field, the banner's version, the MIT licence and
a maintainer's address; VEXIL.IMG is a 1.44 MB FAT12 floppy holding VEXIL.COM, VEXIL.TXT,
LICENSE.TXT and the example in EXAMPLE, read back with mtools.

Exit code 0 when both are right, 1 otherwise."""

import pathlib
import re
import struct
import sys
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges
from fat_image import FatImage  # noqa: E402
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
    expected = {name for name in sources} | {"APPINFO/VEXIL.LSM"}
    if set(files) != expected:
        problems.append(f"VEXIL.ZIP: holds {sorted(files)}, not {sorted(expected)}")
    problems += [f"VEXIL.ZIP: {name} differs from what it was made from"
                 for name, source in sources.items() if files.get(name, source) != source]
    return problems + check_lsm(files.get("APPINFO/VEXIL.LSM", b""), version)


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
                             ("--banner", "the banner line VEXIL prints first")]).parse_args()
    version = args.banner.rsplit(" ", 1)[-1]
    sources = {"BIN/VEXIL.COM": pathlib.Path(args.vexil).read_bytes(),
               "DOC/VEXIL/VEXIL.TXT": pathlib.Path(args.manual).read_bytes(),
               "DOC/VEXIL/LICENSE.TXT": pathlib.Path(args.licence).read_bytes().replace(b"\n", b"\r\n")}
    sources.update({f"DOC/VEXIL/EXAMPLE/{name}": (EXAMPLE / name).read_bytes() for name in EXAMPLE_FILES})
    problems = check_zip(args.zip, sources, version) + check_image(args.image, sources)
    return finish(problems, "dos_package passed")


if __name__ == "__main__":
    sys.exit(main())
