"""Cases of Ctrl-C and Ctrl-Break, which only DOS shows, made with the break fixture (it does
what the key does, then asks DOS for the input status): a program started directly and
stopped by the key halts VEXIL with its code of 256; through the processor, a Ctrl-Break
stops the build, and a Ctrl-C, which the processor's own handler takes, does not. The
outcomes are DOSBox's own DOS's, which does not stop a program for either key; FreeDOS's
are among its findings (tests/dos/freedos.py)."""

from case_reader import Case, Fixture

SUITE = "breaks"
CTRL_C, CTRL_BREAK = 1, 2
PROCESSOR = ["COMSPEC=Z:\\COMMAND.COM"]


def break_case(name, key, args, stdout, stderr, exit_code):
    case = Case(suite=SUITE, name=name, source="generated: the break fixture", args=list(args), env=PROCESSOR,
                stdout=stdout, stderr=stderr, exit=exit_code)
    case.fixtures = [Fixture("file", "makefile", b"all :\n\tbreaker\n\tbreaker\n"),
                     Fixture("breaker", "breaker.com", code=key)]
    return case


def break_cases():
    return [
        break_case("dos_ctrl_c_of_a_program_started_directly_halts", CTRL_C, [],
                   [b"@banner", b"", b"BREAKER.COM ", b"[alive]"], [b"", b"Halting - Command executed failed 7"], 255),
        break_case("dos_ctrl_break_through_the_processor_stops_the_build", CTRL_BREAK, ["-s"],
                   [b"@banner", b"", b"breaker", b"[alive]"], [b"", b"Halting - Command executed failed 256"], 255),
        break_case("dos_ctrl_c_through_the_processor_is_not_seen", CTRL_C, ["-s"],
                   [b"@banner", b"", b"breaker", b"[alive]", b"", b"breaker", b"[alive]"], [], 0),
    ]
