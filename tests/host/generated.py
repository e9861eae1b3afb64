"""Cases for the host whose makefiles are generated, being too large or too odd for a case
file: the 16-bit length limit of the makefile and a NUL byte inside it. Each makefile makes
the target ALL, an existing file with nothing to do, so a makefile read whole says
"ALL  Already up to date"."""

from case_reader import Case, Fixture

SUITE = "generated"
UP_TO_DATE = [b"ALL  Already up to date"]


def padded_makefile(size):
    """ "all :" followed by a comment that pads the makefile to exactly size bytes."""
    head = b"all :\n#"
    return head + b"x" * (size - len(head) - 1) + b"\n"


def makefile_case(name, why, makefile, stderr, exit_code):
    case = Case(suite=SUITE, name=name, source=f"generated: {why}",
                stdout=[b"@banner"], stderr=stderr, exit=exit_code)
    case.fixtures = [Fixture("file", "makefile", makefile), Fixture("file", "all")]
    return case


def host_cases():
    return [
        makefile_case("makefile_of_65535_bytes_is_read", "a makefile of 65535 bytes",
                      padded_makefile(65535), UP_TO_DATE, 0),
        makefile_case("makefile_of_65536_bytes_is_too_large", "a makefile of 65536 bytes",
                      padded_makefile(65536), [b"Halting - Out of memory,  makefile too large"], 255),
        # The NUL ends the text as the end of the file would: the stray symbols after it would
        # otherwise be a syntax error.
        makefile_case("nul_byte_ends_the_makefile", "a makefile holding a NUL byte",
                      b"all :\0 junk , ;\n", UP_TO_DATE, 0),
    ]
