#!/usr/bin/env python3
"""The case reader on small case files: what a well-formed case yields, and the error each
break of the format gives, since a break that slipped through would test nothing."""

import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from case_reader import FILE_USAGE, TOUCHER_USAGE, read_cases  # noqa: E402

EXPECTATIONS = "stdout\nend\nstderr\nend\nexit 0\n"
ONLY_USAGE = "one line only followed by some of host dos dos-folder dos-disk win"
WIDE_ONLY = "a case with a log-program or an exit code above 255 is marked only win"
STAMPING_ONLY = "a case with a toucher that sets a stamp is marked only host or win"


def read(files):
    """The cases of a folder holding files {name: text}."""
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            (pathlib.Path(folder) / name).write_bytes(text.encode("latin-1"))
        return read_cases(folder)


class CaseReaderTest(unittest.TestCase):
    def test_a_well_formed_case(self):
        [case] = read({"one.case": "// a comment before the case\n### first\n// why\nargs  -n   all\n"
                                   "env PATH=A;B\nenv E=\nfile src/a.c 1999-12-31 23:59:58 crlf noeol\n"
                                   "x \\\ty\nend\nprogram bin/cc.com 3\ntoucher t.com out.txt\n"
                                   "stdout\n@banner\n\nend\nstderr\nend\nexit 255\n"
                                   "expect-file out.txt\nmade\nend\n"})
        self.assertEqual(case.error, "")
        self.assertEqual((case.full_name, case.only), ("one.first", ()))
        self.assertEqual((case.args, case.env), (["-n", "all"], ["PATH=A;B", "E="]))
        file, program, toucher = case.fixtures
        self.assertEqual((file.kind, file.path, file.content, file.stamp), ("file", "src/a.c", b"x \\\ty", 946684798))
        self.assertEqual((program.kind, program.path, program.code), ("program", "bin/cc.com", 3))
        self.assertEqual((toucher.kind, toucher.path, toucher.target), ("toucher", "t.com", "out.txt"))
        self.assertEqual((case.stdout, case.stderr, case.exit), ([b"@banner", b""], [], 255))
        self.assertEqual(case.expect_files, [("out.txt", [b"made"])])

    def test_quoted_paths_and_windows_fixtures(self):
        [case] = read({"one.case": '### w\nonly win\nfile "my notes.txt" 2000-01-01 00:00:02 crlf\nx\nend\n'
                                   'log-program "MY TOOLS/CC.EXE" 4294967295\nprocessor "a b/p.exe" 300\n'
                                   'toucher "t t.exe" "x"\n' + EXPECTATIONS + 'expect-file "my notes.txt"\nx\nend\n'})
        self.assertEqual(case.error, "")
        self.assertTrue(case.runs_on("win") and not case.runs_on("host", "dos"))
        file, program, processor, toucher = case.fixtures
        self.assertEqual((file.path, file.content, file.stamp), ("my notes.txt", b"x\r\n", 946684802))
        self.assertEqual((program.kind, program.path, program.code), ("log-program", "MY TOOLS/CC.EXE", 2**32 - 1))
        self.assertEqual((processor.path, processor.code), ("a b/p.exe", 300))
        self.assertEqual((toucher.path, toucher.target), ("t t.exe", '"x"'))
        self.assertEqual(case.expect_files, [("my notes.txt", [b"x"])])

    def test_stamps_to_the_nanosecond(self):
        table = [("00:00:00", 946684800, 0), ("00:00:01", 946684801, 0), ("00:00:01.5", 946684801, 500000000),
                 ("23:59:59.000000001", 946771199, 1), ("00:00:02.123456789", 946684802, 123456789)]
        for time, seconds, nanoseconds in table:
            [case] = read({"one.case": f"### c\nonly host\nfile f 2000-01-01 {time}\nend\n"
                                       f"toucher t.exe f 2000-01-01 {time}\n" + EXPECTATIONS})
            self.assertEqual(case.error, "", time)
            file, toucher = case.fixtures
            self.assertEqual((file.stamp, file.nanoseconds), (seconds, nanoseconds), time)
            self.assertEqual(file.stamp_ns, seconds * 10**9 + nanoseconds, time)
            self.assertEqual((toucher.touch_to, toucher.stamp_ns), (file.stamp_ns, 946684800 * 10**9), time)

    def test_line_ends_of_a_file_fixture(self):
        table = [("", b"a\nb\n"), (" crlf", b"a\r\nb\r\n"), (" noeol", b"a\nb"), (" crlf noeol", b"a\r\nb")]
        for words, content in table:
            [case] = read({"one.case": f"### c\nfile f{words}\na\nb\nend\n" + EXPECTATIONS})
            self.assertEqual(case.fixtures[0].content, content, words)

    def test_each_break_of_the_format_is_an_error_of_its_line(self):
        table = [
            ("### c\nbogus x\n" + EXPECTATIONS, ':2: unknown directive "bogus"'),
            ("### c\n" + EXPECTATIONS + "stdout\nend\n", ":7: a second stdout"),
            ("### c\nargs a\nargs b\n" + EXPECTATIONS, ":3: a second args"),
            ("### c\nstdout\nend\nstderr\nend\n", ":5: the case gives no exit"),
            ("### c\nfile f\nno end\n### d\n" + EXPECTATIONS, ':2: the block has no line "end"'),
            ("### c\nfile f 2000-01-01 00:00:01.1234567890\nend\n" + EXPECTATIONS, ":2: " + FILE_USAGE),
            ("### c\nfile f 2000-01-01 00:00:60\nend\n" + EXPECTATIONS, ":2: " + FILE_USAGE),
            ("### c\nonly win\ntoucher t.exe f 2000-01-01\n" + EXPECTATIONS, ":3: " + TOUCHER_USAGE),
            ("### c\nonly win\ntoucher t.exe f 2000-01-01 0:00:00\n" + EXPECTATIONS, ":3: " + TOUCHER_USAGE),
            ("### c\ntoucher t.exe f 2000-01-01 00:00:00\n" + EXPECTATIONS, ":7: " + STAMPING_ONLY),
            ("### c\nonly host dos-disk\ntoucher t.exe f 2000-01-01 00:00:00\n" + EXPECTATIONS,
             ":8: " + STAMPING_ONLY),
            ("### c\nexit 256\nstdout\nend\nstderr\nend\n", ":2: exit CODE"),
            ("### c\nenv PATH\n" + EXPECTATIONS, ":2: an env string holds NAME=value"),
            ("### c\nonly vms\n" + EXPECTATIONS, ":2: " + ONLY_USAGE),
            ("### c\nonly\n" + EXPECTATIONS, ":2: " + ONLY_USAGE),
            ("### c\nonly dos dos\n" + EXPECTATIONS, ":2: " + ONLY_USAGE),
            ("### c\nonly host\nonly dos\n" + EXPECTATIONS, ":3: " + ONLY_USAGE),
            ("### c\nfcb-program cc.com 0\n" + EXPECTATIONS, ":7: a case with an fcb-program runs only on DOS"),
            ("### c\nonly host dos\nfcb-program cc.com 0\n" + EXPECTATIONS,
             ":8: a case with an fcb-program runs only on DOS"),
            ("### c\nonly dos\nfile f hidden\nend\n" + EXPECTATIONS,
             ":9: a case with a hidden or system file is marked only dos-disk"),
            ("### c\nfile f hidden hidden\nend\n" + EXPECTATIONS, ":2: " + FILE_USAGE),
            ("### c\nonly host\nfile f executable hidden\nend\n" + EXPECTATIONS,
             ":9: a case with a hidden or system file is marked only dos-disk"),
            ("### c\nonly dos-disk\nfile f executable\nend\n" + EXPECTATIONS,
             ":9: a case with an executable file is marked only host"),
            ("### c\nprogram cc.exe 300\n" + EXPECTATIONS, ":7: " + WIDE_ONLY),
            ("### c\nonly win host\nlog-program cc.exe 0\n" + EXPECTATIONS, ":8: " + WIDE_ONLY),
            ("### c\nprogram cc.exe 4294967296\n" + EXPECTATIONS, ":2: program PATH CODE"),
            ('### c\nprogram "my cc.exe 0\n' + EXPECTATIONS, ":2: program PATH CODE"),
            ('### c\nexpect-file "a b" c\nend\n' + EXPECTATIONS, ":2: expect-file PATH"),
            ("### a b\n" + EXPECTATIONS, ":1: a case name holds letters, digits, '_' and '-' only"),
        ]
        for text, error in table:
            case = read({"one.case": text})[0]
            self.assertTrue(case.error.endswith("one.case" + error), f"{case.error!r} for {text!r}")

    def test_attributes_of_a_file_fixture(self):
        [case] = read({"one.case": "### c\nonly dos-disk\nfile f system crlf hidden\nend\nfile g\nend\n" + EXPECTATIONS})
        self.assertEqual(case.error, "")
        self.assertEqual([f.attributes for f in case.fixtures], [("system", "hidden"), ()])
        [case] = read({"one.case": "### c\nonly host\nfile f executable\nend\n" + EXPECTATIONS})
        self.assertEqual((case.error, case.fixtures[0].attributes), ("", ("executable",)))

    def test_the_platforms_a_case_runs_on(self):
        table = [("", True, True, True), ("host", True, False, False), ("dos", False, True, True),
                 ("dos-folder", False, True, False), ("dos-disk", False, False, True),
                 ("host dos-folder", True, True, False), ("win", False, False, False)]
        for only, host, folder, disk in table:
            [case] = read({"one.case": "### c\n" + (f"only {only}\n" if only else "") + EXPECTATIONS})
            self.assertEqual(case.error, "")
            runs = (case.runs_on("host"), case.runs_on("dos", "dos-folder"), case.runs_on("dos", "dos-disk"))
            self.assertEqual(runs, (host, folder, disk), only)
            self.assertEqual(case.runs_on("win"), only in ("", "win"), only)

    def test_a_name_is_unique_across_files(self):
        first, second = read({"a.case": "### same\n" + EXPECTATIONS, "b.case": "### same\n" + EXPECTATIONS})
        self.assertEqual(first.error, "")
        self.assertEqual(second.full_name, "b.same_again")
        self.assertTrue(second.error.endswith("b.case:1: the name same is taken"), second.error)

    def test_a_folder_without_case_files_fails(self):
        [case] = read({})
        self.assertEqual(case.full_name, "table.no_case_files")
        self.assertTrue(case.error.startswith("no *.case file in "), case.error)


if __name__ == "__main__":
    unittest.main()
