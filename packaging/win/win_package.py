#!/usr/bin/env python3
"""Makes the Windows distribution VEXIL-WIN64.ZIP: a folder VEXIL holding VEXIL.EXE, the
manual VEXIL.TXT, WINDOWS.TXT with what differs on Windows, the licence LICENSE.TXT and the
example in EXAMPLE.
Every entry is stamped with the start of the release date, as in the DOS package, so two
builds of one release give the same bytes."""

import argparse
import pathlib
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "dos"))  # the DOS package's example list, date and zip writer
from dos_package import example_files, release_time, write_zip  # noqa: E402


def layout(args):
    """[(path in the package, host file)] with "/" between components."""
    return [("VEXIL/VEXIL.EXE", pathlib.Path(args.exe)), ("VEXIL/VEXIL.TXT", pathlib.Path(args.manual)),
            ("VEXIL/WINDOWS.TXT", pathlib.Path(args.notes)),
            ("VEXIL/LICENSE.TXT", pathlib.Path(args.licence))] + example_files(args.example, "VEXIL/EXAMPLE/")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option, meaning in (("--exe", "the built VEXIL.EXE"), ("--manual", "VEXIL.TXT"),
                            ("--notes", "WINDOWS.TXT"), ("--licence", "LICENSE.TXT, the licence as a DOS text file"),
                            ("--example", "the folder of the example"),
                            ("--date", "the release date, YYYY-MM-DD"), ("--zip", "the zip file to write")):
        parser.add_argument(option, required=True, help=meaning)
    args = parser.parse_args()
    write_zip(pathlib.Path(args.zip), layout(args), release_time(args.date))
    return 0


if __name__ == "__main__":
    sys.exit(main())
