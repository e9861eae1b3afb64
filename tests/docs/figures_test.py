#!/usr/bin/env python3
"""The rules by which the manuals check reads a figure: "about N KB" to the nearest KB,
the memory VEXIL.COM needs rounded up, any other plain figure exactly, a fact taken for the
platform of the part it stands in, and a figure no phrase explains refused."""

import pathlib
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from figures import DOS, HOST, KB, WIN, check_figures, states  # noqa: E402

FIGURES = {"VEXIL.COM": (13172, KB), "stack reserve": (9216, KB), "depth dos": (32, 1), "depth win": (2000, 1),
           "tail": (126, 1), "path host": (4095, 1), "path dos": (79, 1), "path win": (259, 1)}


class FiguresTest(unittest.TestCase):
    def test_rounding(self):
        for stated, value, up, right in [("about 13", 13172, False, True), ("about 12", 13172, False, False),
                                         ("about 40", 41364, False, True), ("about 41", 41364, False, False),
                                         ("9", 9216, False, True), ("9", 9300, False, False),
                                         ("64", 65536, False, True), ("48", 48832, False, False),
                                         ("48", 48832, True, True), ("47", 48832, True, False),
                                         ("76", 77040, True, True), ("75", 77040, True, False)]:
            with self.subTest(stated=stated, value=value, rounded_up=up):
                self.assertEqual(states(stated, value, KB, rounded_up=up), right)

    def test_statements(self):
        for text, platform, problems in [
                ("VEXIL.COM is about 13 KB and the 9 KB stack reserve holds it.", DOS, 0),
                ("VEXIL.COM is about 12 KB.", DOS, 1),
                ("Targets may nest 32 deep.", DOS, 0),
                ("Targets may nest 32 deep.", WIN, 1),
                ("A command tail over 127 characters.", DOS, 1),
                ("A word holds 200 characters.", DOS, 1),  # a figure no phrase explains
                ("A floppy of 1.44 MB.", DOS, 0),
                # a program path is the platform's, and VEXIL.COM's may be named beside another
                ("Paths may hold blanks and up to 259 characters.", WIN, 0),
                ("Paths may hold blanks and up to 259 characters.", DOS, 1),
                ("No room in a path of 4095 characters (79 characters in VEXIL.COM).", HOST, 0),
                ("No room in a path of 4095 characters (79 characters in VEXIL.COM).", WIN, 1)]:
            with self.subTest(text=text, platform=platform):
                found, _ = check_figures([("manual", text, platform)], FIGURES)
                self.assertEqual(len(found), problems, found)

    def test_unchecked_without_the_build(self):
        found, unchecked = check_figures([("manual", "The heap of about 40 KB.", DOS)], FIGURES)
        self.assertEqual((found, unchecked), ([], {"heap dos"}))


if __name__ == "__main__":
    unittest.main()
