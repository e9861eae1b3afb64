#!/usr/bin/env python3
"""The comparison of a run with its case: CR LF after every expected line, the banner, the
files a case expects with either line end but one throughout, and readable reports."""

import pathlib
import re
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from case_reader import Case  # noqa: E402
from compare import difference, judge  # noqa: E402

BANNER = b"BANNER 1.0"


def case_expecting(files):
    return Case(suite="s", name="c", source="s.case:1", stdout=[b"@banner", b""], stderr=[b"e"], exit=0,
                expect_files=[(path, lines) for path, lines in files.items()])


def headlines(report):
    """The report's lines that name a difference, without the listings of both sides."""
    return [line.strip() for line in report.splitlines()
            if not re.match(r"\s+(\d+\||\(nothing\)|expected:|actual:)", line)]


class CompareTest(unittest.TestCase):
    def test_judge(self):
        files = {"two.txt": [b"a", b"b"]}
        good_out, good_err = b"BANNER 1.0\r\n\r\n", b"e\r\n"
        table = [
            (good_out, good_err, 0, {"two.txt": b"a\nb\n"}, []),
            (good_out, good_err, 0, {"two.txt": b"a\r\nb\r\n"}, []),
            (good_out, good_err, 0, {"two.txt": b"a\r\nb\n"}, ["file two.txt differs from line 1 on"]),
            (good_out, good_err, 0, {}, ["no file two.txt after the run"]),
            (b"BANNER 1.0\n\r\n", good_err, 0, {"two.txt": b"a\nb\n"}, ["standard output differs from line 1 on"]),
            (good_out, b"e\r\nmore\r\n", 3, {"two.txt": b"a\nb\n"},
             ["standard error differs from line 2 on", "exit code 3, expected 0"]),
        ]
        for out, err, status, found, problems in table:
            report = judge(case_expecting(files), out, err, status, found.get, BANNER)
            self.assertEqual(headlines(report), problems)

    def test_difference_spells_out_what_cannot_be_seen(self):
        self.assertEqual(difference("x", b"same", b"same"), "")
        self.assertEqual(difference("output", b"a \r\n", b"a\t\x81\r\nb"),
                         "  output differs from line 1 on\n  expected:\n  1| a <CR>\n"
                         "  actual:\n  1| a<TAB><x81><CR>\n  2| b  (no line feed)\n")
        self.assertIn("(nothing)", difference("output", b"", b"x"))


if __name__ == "__main__":
    unittest.main()
