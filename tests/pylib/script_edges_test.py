#!/usr/bin/env python3
"""The test scripts' shared edges: options that must be given, the skip line, and the closing
line and exit code after the problems found."""

import contextlib
import io
import pathlib
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from script_edges import finish, missing, options  # noqa: E402


def printed(call):
    """What call prints, and what it returns."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        result = call()
    return out.getvalue(), result


class ScriptEdgesTest(unittest.TestCase):
    def test_options(self):
        parser = options("First line.\n\nMore.", [("--vexil", "the binary"), ("--banner", "the banner")])
        self.assertEqual(parser.description, "First line.")
        args = parser.parse_args(["--banner", "B 1", "--vexil", "v"])
        self.assertEqual((args.vexil, args.banner), ("v", "B 1"))
        with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit) as stop:
            parser.parse_args(["--vexil", "v"])
        self.assertEqual(stop.exception.code, 2)

    def test_missing(self):
        self.assertEqual(printed(lambda: missing(None, "no tool")), ("SKIPPED: no tool\n", True))
        self.assertEqual(printed(lambda: missing("/bin/tool", "no tool")), ("", False))

    def test_finish(self):
        for problems, prefix, out, code in [
            ([], "", "all passed\n", 0),
            (["a: bad", "b: worse"], "", "a: bad\nb: worse\n2 problems\n", 1),
            (["a: bad"], "FAIL ", "FAIL a: bad\n1 problems\n", 1),
        ]:
            with self.subTest(problems=problems, prefix=prefix):
                self.assertEqual(printed(lambda: finish(problems, "all passed", prefix)), (out, code))


if __name__ == "__main__":
    unittest.main()
