#!/usr/bin/env python3
"""The laying out of fixtures for the platforms whose fixture programs the project builds:
the patched setting and its limit, the bytes of each fixture, names one only in letter
case, files found without regard to case, and which cases are laid out, skipped or failed."""

import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from case_reader import Case, Fixture  # noqa: E402
from fixture_copies import CaseError, check_one_name_each, find_ignoring_case, fixture_bytes, lay_out, patched  # noqa: E402

IMAGE = b"MZ..VEXIL-FIXTURE:" + b"\0" * 66 + b"..end"


class Drive:
    """Takes every case but the one named "refused"."""

    def __init__(self):
        self.keys = []

    def add_case(self, key, case):
        if case.name == "refused":
            raise CaseError("no room")
        self.keys.append(key)


class FixtureCopiesTest(unittest.TestCase):
    def test_the_setting_follows_the_marker(self):
        copy = patched(IMAGE, "300 log")
        self.assertEqual(len(copy), len(IMAGE))
        self.assertTrue(copy.startswith(b"MZ..VEXIL-FIXTURE:300 log\0") and copy.endswith(b"..end"))
        self.assertEqual(len(patched(IMAGE, "x" * 65)), len(IMAGE))
        with self.assertRaises(CaseError):
            patched(IMAGE, "x" * 66)
        with self.assertRaises(CaseError):
            patched(b"no marker", "0")

    def test_the_bytes_of_each_fixture_and_files_found_in_any_case(self):
        with tempfile.TemporaryDirectory() as name:
            folder = pathlib.Path(name)
            (folder / "kit.exe").write_bytes(IMAGE)
            program_of = lambda fixture: (folder / "kit.exe", str(fixture.code))  # noqa: E731
            self.assertEqual(fixture_bytes(Fixture("file", "a b.txt", b"text"), program_of), b"text")
            copy = fixture_bytes(Fixture("program", "BIN/CC.EXE", code=7), program_of)
            self.assertTrue(copy.startswith(b"MZ..VEXIL-FIXTURE:7\0"))
            (folder / "SUB").mkdir()
            (folder / "SUB/a b.txt").write_bytes(b"text")
            self.assertEqual(find_ignoring_case(folder, "sub/A B.TXT"), folder / "SUB/a b.txt")
            self.assertIsNone(find_ignoring_case(folder, "sub/missing"))
            self.assertIsNone(find_ignoring_case(folder, "bin"))  # a directory is no file

    def test_names_one_only_in_letter_case(self):
        check_one_name_each(["a/b.c", "x/b.c"], "Windows")
        check_one_name_each(["same", "same"], "Windows")
        with self.assertRaisesRegex(CaseError, "a/B.C and a/b.c are one name on Windows"):
            check_one_name_each(["a/b.c", "a/B.C"], "Windows")

    def test_which_cases_are_laid_out(self):
        cases = [Case(suite="s", name=name, source="s.case:1", only=only, error=error)
                 for name, only, error in [("first", (), ""), ("broken", (), "s.case:3: why"),
                                           ("elsewhere", ("dos",), ""), ("slow", (), ""),
                                           ("refused", ("win",), ""), ("second", ("host", "win"), "")]]
        drive, failed = Drive(), {}
        planned, skipped = lay_out(cases, ("win",), drive, failed, {"s.slow"})
        self.assertEqual([(key, case.name) for key, case in planned], [("C001", "first"), ("C002", "second")])
        self.assertEqual(drive.keys, ["C001", "C002"])
        self.assertEqual([case.name for case in skipped], ["elsewhere", "slow"])
        self.assertEqual(failed, {"s.broken": "  s.case:3: why\n", "s.refused": "  no room\n"})


if __name__ == "__main__":
    unittest.main()
