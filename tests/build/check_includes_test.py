#!/usr/bin/env python3
"""The include check refuses what points the wrong way: a core room including one above it,
a host room including one above it or passing by another room's contract, and a cycle of
modules; and it passes the tree as it stands."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
CHECK = REPO / "cmake" / "check_includes.py"


def check(files):
    """The exit code and messages of the check over a tree of files {path under src: text}."""
    with tempfile.TemporaryDirectory() as root:
        src = pathlib.Path(root) / "src"
        for path, text in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        done = subprocess.run([sys.executable, CHECK, "--src", src, "--stamp", pathlib.Path(root) / "stamp"],
                              capture_output=True, text=True)
        return done.returncode, done.stderr


def include(*headers):
    return "".join(f'#include "{h}"\n' for h in headers)


class IncludeCheckTest(unittest.TestCase):
    def test_the_tree_as_it_stands_passes(self):
        files = {str(p.relative_to(REPO / "src")): p.read_text(encoding="latin-1")
                 for p in (REPO / "src").rglob("*") if p.suffix in (".cpp", ".h")}
        self.assertEqual(check(files), (0, ""))

    def test_wrong_ways_are_refused(self):
        rows = [
            ("a core room above", {"base/text.cpp": include("engine/evaluate.h"), "engine/evaluate.h": ""},
             "points up from base to engine"),
            ("a host room above", {"os/host/names/lookup.cpp": include("os/host/jobs/jobs.h"),
                                   "os/host/jobs/jobs.h": ""}, "points up from os/host/names to os/host/jobs"),
            ("past a contract", {"os/host/jobs/launch.cpp": include("os/host/names/host_path.h"),
                                 "os/host/names/host_path.h": ""}, "passes by the contract of os/host/names"),
            ("a cycle", {"runner/execute.cpp": include("runner/locate.h"), "runner/execute.h": "",
                         "runner/locate.cpp": include("runner/execute.h"), "runner/locate.h": ""},
             "include cycle: src/runner/execute.cpp includes runner/locate.h"),
        ]
        for name, files, message in rows:
            with self.subTest(name):
                code, errors = check(files)
                self.assertEqual(code, 1)
                self.assertIn(message, errors)

    def test_a_room_may_use_the_contract_of_one_below(self):
        files = {"os/host/jobs/launch.cpp": include("os/host/names/names.h", "os/host/read_ahead/read_ahead.h"),
                 "os/host/read_ahead/read_ahead.cpp": include("os/host/names/names.h", "os/host/system/system.h"),
                 "os/host/names/names.h": "", "os/host/read_ahead/read_ahead.h": "", "os/host/system/system.h": ""}
        self.assertEqual(check(files), (0, ""))


if __name__ == "__main__":
    unittest.main()
