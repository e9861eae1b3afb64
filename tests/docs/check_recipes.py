#!/usr/bin/env python3
"""Runs the recipes that the README's section "Coming from other make tools" gives, with the
built vexil, as a user would follow them:

- the script of "A whole project", which the manual page prints as well, writes the rules of
  a generated project of 30 C files with shared headers: one run builds the program, the
  next, at once, finds it up to date, and a changed shared header makes every object and
  the program again;
- the `clean` rule of VEXIL's part of "No `@` or `-` prefixes" ends well with and without the
  files it removes, also with "|| true" added to its lines;
- the `dosproc` command processor of "DOS makefiles on Linux" runs DOS's type, copy, del and
  echo for a DOS makefile.

Exit code 0 when every recipe works, 1 otherwise, 77 when the compiler `cc` is missing."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "pylib"))  # the scripts' shared edges
from script_edges import SKIP, finish, missing, options  # noqa: E402

PARTS = 29  # with main.c, 30 C files
OLD = 946684800  # 2000-01-01 00:00:00 UTC, the stamp of the project's sources


def section(readme):
    text = readme[readme.index("## Coming from other make tools"):]
    return text[:text.index("\n## ")]


def block_after(text, heading, fence):
    """The first block fenced as fence after heading."""
    return re.search(rf"```{fence}\n(.*?)```", text[text.index(heading):], re.S)[1]


def page_script(page):
    """The script the manual page prints under "A whole project", unescaped."""
    text = page[page.index(".It A whole project"):]
    block = re.search(r"\n\.Bd -literal\n(#!/bin/sh\n.*?)\.Ed\n", text, re.S)[1]
    return "".join(line[2:] if line.startswith("\\&") else line for line in block.splitlines(True)).replace("\\e", "\\")


class Runs:
    def __init__(self, vexil, problems):
        self.vexil, self.problems = vexil, problems

    def run(self, folder, args=(), **env):
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **env}
        done = subprocess.run([self.vexil, *args], cwd=folder, env=environment, capture_output=True)
        return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")

    def expect(self, what, truth, detail=""):
        if not truth:
            self.problems.append(f"{what}{': ' + detail if detail else ''}")


def generate_project(folder):
    """main.c and PARTS part files, every one including common.h, which includes config.h."""
    (folder / "config.h").write_text("#define SCALE 2\n")
    (folder / "common.h").write_text('#ifndef COMMON_H\n#define COMMON_H\n#include "config.h"\n#endif\n')
    for i in range(PARTS):
        (folder / f"part{i:02}.c").write_text(f'#include "common.h"\nint part{i:02}(void) {{ return SCALE * {i}; }}\n')
    declarations = "".join(f"int part{i:02}(void);\n" for i in range(PARTS))
    total = " + ".join(f"part{i:02}()" for i in range(PARTS))
    (folder / "main.c").write_text(f'#include <stdio.h>\n#include "common.h"\n{declarations}'
                                   f'int main(void) {{ printf("%d\\n", {total}); return 0; }}\n')
    return str(2 * sum(range(PARTS))) + "\n"


def stamp(folder, pattern, when):
    for path in folder.glob(pattern):
        os.utime(path, (when, when))


def whole_project(runs, script, work):
    folder = work / "project"
    folder.mkdir()
    answer = generate_project(folder)
    (folder / "mkrules.sh").write_text(script)
    written = subprocess.run(["sh", "mkrules.sh", "prog"], cwd=folder, capture_output=True)
    runs.expect("the project script fails", written.returncode == 0, written.stderr.decode(errors="replace"))
    for pattern in ("*.c", "*.h", "prog.rsp", "vexil.mak"):
        stamp(folder, pattern, OLD)
    code, out, err = runs.run(folder, ["-f", "vexil.mak"])
    runs.expect("the project's first run fails", code == 0 and err == "", err)
    runs.expect("the first run does not compile every object and link once",
                out.count(" -c ") == PARTS + 1 and out.count(" -o prog ") == 1, out)
    built = subprocess.run(["./prog"], cwd=folder, capture_output=True, text=True)
    runs.expect("the built program is wrong", built.stdout == answer, built.stdout)
    code, out, err = runs.run(folder, ["-f", "vexil.mak"])
    runs.expect("the next run is not up to date", (code, err, out.count("\r\n")) == (0, "PROG  Already up to date\r\n", 1),
                out + err)
    os.utime(folder / "config.h")  # now: no earlier than what the first run made
    code, out, err = runs.run(folder, ["-f", "vexil.mak"])
    runs.expect("a changed shared header does not make everything again",
                code == 0 and out.count(" -c ") == PARTS + 1 and out.count(" -o prog ") == 1, out + err)


def clean_rule(runs, makefile, work):
    for variant, text in (("as written", makefile), ("with || true", re.sub(r"(?m)^(\t.*)$", r"\1 || true", makefile))):
        for present in (True, False):
            folder = work / f"clean {variant} {present}"
            folder.mkdir()
            (folder / "makefile").write_text(text)
            names = ("lua", "lua.o", "lapi.o") if present else ()
            for name in names:
                (folder / name).write_text("")
            code, out, err = runs.run(folder, ["clean"])
            left = [name for name in ("lua", "lua.o", "lapi.o") if (folder / name).exists()]
            runs.expect(f"the clean rule {variant}, files {'there' if present else 'gone'}, fails",
                        code == 0 and err == "" and not left, f"exit {code}, left {left}: {out}{err}")


def dos_processor(runs, script, work):
    folder = work / "dos"
    folder.mkdir()
    processor = folder / "dosproc"
    processor.write_text(script)
    processor.chmod(0o755)
    (folder / "A.TXT").write_text("hello\n")
    (folder / "makefile").write_text("b.txt : a.txt\n\tTYPE A.TXT > B.TXT\n\tcopy B.TXT C.TXT\n\tdel C.TXT\n"
                                     "\techo made\n")
    code, out, err = runs.run(folder, COMSPEC=str(processor))
    made = (folder / "B.TXT").read_text() if (folder / "B.TXT").exists() else None
    runs.expect("dosproc does not run the DOS makefile",
                (code, err, made, (folder / "C.TXT").exists(), out.endswith("\r\necho made\r\nmade\n")) ==
                (0, "", "hello\n", False, True), f"exit {code}: {out}{err}")


def main():
    args = options(__doc__, [("--vexil", "the built vexil"), ("--readme", "README.md"),
                             ("--page", "the manual page vexil.1")]).parse_args()
    if missing(shutil.which("cc"), "no C compiler cc for the project recipe"):
        return SKIP
    text = section(pathlib.Path(args.readme).read_text())
    script = block_after(text, "**A whole project.**", "sh")
    problems = []
    if page_script(pathlib.Path(args.page).read_text()) != script:
        problems.append("the manual page's script of a whole project is not the README's")
    clean = block_after(text, "**No `@` or `-` prefixes.**", "make")
    runs = Runs(str(pathlib.Path(args.vexil).resolve()), problems)
    with tempfile.TemporaryDirectory(prefix="vexil-recipes-") as work:
        whole_project(runs, script, pathlib.Path(work))
        clean_rule(runs, clean[clean.index("# VEXIL"):], pathlib.Path(work))
        dos_processor(runs, block_after(text, "**DOS makefiles on Linux.**", "sh"), pathlib.Path(work))
    return finish(problems, "every recipe of the section works")


if __name__ == "__main__":
    sys.exit(main())
