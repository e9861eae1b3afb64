#!/usr/bin/env python3
"""Checks the makefiles that the manuals' sections "Coming from other make tools" give as
VEXIL's: each, read by the built vexil, holds no syntax error. Each is run with -n for a
target no makefile has, so that the run reads the whole makefile, makes nothing and ends
with the one halt "Cannot make"; a syntax error would halt it first.

Exit code 0 when every makefile passes, 1 otherwise."""

import pathlib
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges
from script_edges import finish, options  # noqa: E402

NO_TARGET = "NO-SUCH-TARGET"
EXPECTED = f"Halting - Cannot make {NO_TARGET}\r\n".encode()


def after_vexil_heading(blocks):
    """The makefiles of the blocks that open with "# GNU make": the lines from their
    "# VEXIL" line on, or None for a block that has none."""
    makefiles = []
    for block in blocks:
        match = re.search(r"(?m)^# VEXIL.*\n", block)
        if block.startswith("# GNU make\n"):
            makefiles.append(block[match.start():] if match else None)
    return makefiles


def readme_makefiles(text):
    section = text[text.index("## Coming from other make tools"):]
    section = section[:section.index("\n## ")]
    return after_vexil_heading(re.findall(r"```make\n(.*?)```", section, re.S))


def page_makefiles(text):
    section = text[text.index(".Ss Coming from other make tools"):]
    section = section[:section.index("\n.Sh ")]
    blocks = re.findall(r"\n\.Bd -literal\n(.*?)\n\.Ed\n", section, re.S)
    return after_vexil_heading(block.replace("\\e", "\\") + "\n" for block in blocks)


def dos_manual_makefiles(text):
    """The "after:" makefiles of VEXIL.TXT's section, their indent taken off and each <tab> a
    tab; an "after:" that shows runs, not a makefile, holds no rule line and is left out."""
    text = text.replace("\r\n", "\n")
    section = re.search(r"(?ms)^\d+\. COMING FROM OTHER MAKE TOOLS$(.*?)^\d+\. ", text)[1]
    makefiles = []
    for block in re.findall(r"(?m)^    after:   (.*\n(?:             .*\n)*)", section):
        lines = [line[13:] if line.startswith(" " * 13) else line for line in block.split("\n")]
        makefile = "\n".join(lines).replace("<tab>", "\t")
        if re.match(r"\S+ :( |$)", makefile.split("\n", 1)[0]):
            makefiles.append(makefile)
    return makefiles


def main():
    args = options(__doc__, [("--vexil", "the built vexil"), ("--readme", "README.md"),
                             ("--page", "the manual page vexil.1"),
                             ("--dos-manual", "VEXIL.TXT")]).parse_args()
    manuals = [("README.md", readme_makefiles(pathlib.Path(args.readme).read_text())),
               ("vexil.1", page_makefiles(pathlib.Path(args.page).read_text())),
               ("VEXIL.TXT", dos_manual_makefiles(pathlib.Path(args.dos_manual).read_text()))]
    problems, vexil = [], str(pathlib.Path(args.vexil).resolve())
    with tempfile.TemporaryDirectory(prefix="vexil-examples-") as work:
        for name, makefiles in manuals:
            if None in makefiles or not makefiles:
                problems.append(f"{name}: a makefile block of the section has no '# VEXIL' part, or there is none")
            for number, makefile in enumerate(m for m in makefiles if m):
                path = pathlib.Path(work) / f"{name}.{number}.mk"
                path.write_text(makefile)
                run = subprocess.run([vexil, "-n", "-f", str(path), NO_TARGET], cwd=work, capture_output=True)
                if run.stderr != EXPECTED:
                    problems.append(f"{name}: VEXIL's makefile {number + 1} of the section\n{makefile}"
                                    f"gives, instead of the one halt:\n{run.stderr.decode(errors='replace')}")
    return finish(problems, "every makefile of the sections reads without a syntax error")


if __name__ == "__main__":
    sys.exit(main())
