"""The exit codes of Windows programs as VEXIL.EXE reports them, as a table of cases: a code
stands as the unsigned number it is, wider than DOS's 8 bits and with its top bit set,
except that a program ended by Ctrl-C reports what the host reports for one, and a crash
(an exception code of the system's list) 512 plus the code's low 8 bits."""

from case_reader import Case, Fixture

SUITE = "win"

# name, the code the program ends with, the code reported
ROWS = [
    ("win_exit_code_above_255", 300, 300),
    ("win_exit_code_minus_1", 0xFFFFFFFF, 4294967295),
    ("win_exit_code_e_fail", 0x80004005, 2147500037),  # a common failure of Windows tools
    ("win_ended_by_ctrl_c", 0xC000013A, 258),  # STATUS_CONTROL_C_EXIT
    ("win_ended_by_an_access_violation", 0xC0000005, 512 + 0x05),
    ("win_ended_by_a_stack_overflow", 0xC00000FD, 512 + 0xFD),
]


def exit_code_cases():
    cases = []
    for name, code, reported in ROWS:
        case = Case(suite=SUITE, name=name, source=f"exit_codes.py: a program ending with {code:#x}", only=("win",),
                    env=["PATH=BIN"], stdout=[b"@banner", b"", b"BIN\\CC.EXE x", b"[x]"],
                    stderr=[b"", b"Halting - Command executed failed " + str(reported).encode()], exit=255)
        case.fixtures = [Fixture("program", "BIN/CC.EXE", code=code), Fixture("file", "makefile", b"all :\n\tcc x\n")]
        cases.append(case)
    return cases
