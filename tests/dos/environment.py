"""A case made from DOS's own environment block, which the shared cases cannot state: strings
that no host environment holds (one without "=", a name given twice) among enough variables
that each string is found from the one before many times over. The -d listing shows the
macros the import made, in the block's order."""

from case_reader import Case, Fixture

SUITE = "environment"
VARIABLES = 300
# The parser's trace of the one rule line "all.txt :".
TRACE = [b"state = S_TARGET  event = TEXT  on line 1", b"state = T_TERM  event = WHITE  on line 1",
         b"state = T_TERM  event = :  on line 1", b"state = DEPENDENTS  event = EOL  on line 2",
         b"state = IN_DOUBT2  event =   on line 2"]


def environment_cases():
    strings = ["FIRST=1", "NO_EQUALS_SIGN", "EMPTY=", "=leading", "A=B=C", "FIRST=again"]
    strings += [f"V{n:03d}=value {n}" for n in range(VARIABLES)] + ["LAST=end"]
    macros = {}
    for string in strings:
        if "=" in string:
            name, _, body = string.partition("=")
            macros[name] = body  # a repeated name keeps its first place and takes the last value
    listing = [f"macro name = {name} body = {body}".encode() for name, body in macros.items()]
    case = Case(suite=SUITE, name="dos_environment_imported_in_order",
                source=f"generated: {len(strings)} environment strings", args=["-d"], env=strings,
                stdout=[b"@banner", *TRACE, *listing, b"macro name = PATH body = ", b"TARGET:\tALL.TXT",
                        b"PATH part 0 = "],
                stderr=[b"ALL.TXT  Already up to date"], exit=0)
    case.fixtures = [Fixture("file", "makefile", b"all.txt :\n"), Fixture("file", "all.txt")]
    return [case]
