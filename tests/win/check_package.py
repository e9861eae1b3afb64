#!/usr/bin/env python3
"""The Windows distribution: VEXIL-WIN64.ZIP holds exactly its layout, each file the same
bytes as what it was made from (the licence as a DOS text file), WINDOWS.TXT a DOS text
file that names the banner's version; and the unpacked VEXIL.EXE, under Wine, builds the example with cmd.exe, finds it
up to date the second time and cleans it, the example's files stamped 2000-01-01 so that
what the run makes is newer at any clock. As Wine now and then fails to start a process,
the example's three runs are made once more, in a fresh folder, when they fail; the second
time must pass.

Exit code 0 when all is right, 1 otherwise, 77 when Wine is missing."""

import calendar
import os
import pathlib
import re
import shutil
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))  # the modules beside this one
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the shared comparison
from compare import difference, expected_output  # noqa: E402
from drive import Drive  # noqa: E402
from script_edges import SKIP, finish, missing, options  # noqa: E402
from wine import Session, find_wine  # noqa: E402

HERE = pathlib.Path(__file__).parent
EXAMPLE = HERE.parents[1] / "examples" / "dos"
EXAMPLE_FILES = ("CHAP1.TXT", "CHAP2.TXT", "CHAP3.TXT", "MAKEFILE", "TITLE.TXT")
OLD_STAMP = calendar.timegm((2000, 1, 1, 0, 0, 0))
# Windows names the variable ComSpec; VEXIL finds it as COMSPEC.
ENVIRONMENT = [r"ComSpec=C:\windows\system32\cmd.exe"]
PARTS = ("TITLE.TXT", "CHAP1.TXT", "CHAP2.TXT", "CHAP3.TXT")
MADE = [b"@banner", b"", b"type TITLE.TXT >MANUAL.TXT", b"", b"type CHAP1.TXT >>MANUAL.TXT", b"",
        b"type CHAP2.TXT >>MANUAL.TXT", b"", b"type CHAP3.TXT >>MANUAL.TXT", b"",
        b"echo MANUAL.TXT is ready", b"MANUAL.TXT is ready"]
RUNS = [  # arguments, standard output, standard error
    ([], MADE, []),
    ([], [b"@banner"], [b"MANUAL.TXT  Already up to date"]),
    (["clean"], [b"@banner", b"", b"del MANUAL.TXT"], []),
]


def check_contents(archive, args):
    problems = []
    sources = {"VEXIL/VEXIL.EXE": pathlib.Path(args.exe), "VEXIL/VEXIL.TXT": pathlib.Path(args.manual)}
    sources.update({f"VEXIL/EXAMPLE/{name}": EXAMPLE / name for name in EXAMPLE_FILES})
    contents = {name: source.read_bytes() for name, source in sources.items()}
    contents["VEXIL/LICENSE.TXT"] = pathlib.Path(args.licence).read_bytes().replace(b"\n", b"\r\n")
    files = {info.filename for info in archive.infolist() if not info.is_dir()}
    expected = set(contents) | {"VEXIL/WINDOWS.TXT"}
    if files != expected:
        problems.append(f"the zip holds {sorted(files)}, not {sorted(expected)}")
    for name, content in contents.items():
        if name in files and archive.read(name) != content:
            problems.append(f"{name} differs from what it was made from")
    if "VEXIL/WINDOWS.TXT" in files:
        notes = archive.read("VEXIL/WINDOWS.TXT")
        if re.search(rb"(?<!\r)\n", notes) or any(len(line) > 79 for line in notes.split(b"\r\n")):
            problems.append("WINDOWS.TXT: not every line ends with CR LF within 79 columns")
        if args.banner.encode() not in notes:
            problems.append("WINDOWS.TXT does not name the banner")
    return problems


def check_example(archive, args, work):
    """Unpacks the package, then runs the example three times in one Wine session."""
    unpacked = work / "unpacked"
    archive.extractall(unpacked)
    drive = Drive(work / "drive", unpacked / "VEXIL" / "VEXIL.EXE", args.testkit)
    folder = drive.folder("EXAMPLE")
    shutil.copytree(unpacked / "VEXIL" / "EXAMPLE", folder)
    for path in folder.iterdir():
        os.utime(path, (OLD_STAMP, OLD_STAMP))
    problems, banner = [], args.banner.encode()
    with Session(find_wine(), args.prefix) as session:
        for number, (arguments, out, err) in enumerate(RUNS, 1):
            key = f"RUN{number}"
            drive.add_run(key, arguments, ENVIRONMENT, folder="EXAMPLE")
            session.run(drive.harness(), [key], folder, 60)
            result = drive.result(key)
            if result is None or result[2] is None:
                problems.append(f"run {number}: no result")
                continue
            report = difference("standard output", expected_output(out, banner), result[0])
            report += difference("standard error", expected_output(err, banner), result[1])
            if result[2] != 0:
                report += f"  exit code {result[2]}, expected 0\n"
            if number == 1:
                made = drive.read_file("EXAMPLE", "MANUAL.TXT")
                whole = b"".join((EXAMPLE / name).read_bytes() for name in PARTS)
                report += difference("MANUAL.TXT", whole, made or b"")
            if report:
                problems.append(f"run {number} ({' '.join(arguments) or 'no arguments'}):\n{report}")
    if drive.read_file("EXAMPLE", "MANUAL.TXT") is not None:
        problems.append("MANUAL.TXT is still there after VEXIL CLEAN")
    return problems


def main():
    args = options(__doc__, [("--zip", "the VEXIL-WIN64.ZIP to check"),
                             ("--exe", "the built VEXIL.EXE it was made from"),
                             ("--manual", "the VEXIL.TXT it was made from"),
                             ("--licence", "the LICENSE it was made from"),
                             ("--testkit", "folder of HARNESS.EXE"),
                             ("--banner", "the banner line VEXIL prints first"),
                             ("--prefix", "the Wine prefix to use (made when missing)")]).parse_args()
    if missing(find_wine(), "Wine is not installed, so the package's VEXIL.EXE cannot be run"):
        return SKIP
    with zipfile.ZipFile(args.zip) as archive, tempfile.TemporaryDirectory(prefix="vexil-winpkg-") as work:
        problems = check_contents(archive, args)
        first = check_example(archive, args, pathlib.Path(work) / "first")
        if first:
            second = check_example(archive, args, pathlib.Path(work) / "second")
            print(("FAILED TWICE" if second else "PASSED ON A SECOND RUN") + " the example; its first run:")
            for problem in first:
                print(f"  {problem}")
            problems += second
    return finish(problems, "win_package passed", "FAIL ")


if __name__ == "__main__":
    sys.exit(main())
