"""What the test scripts share at their edges: a command line of options that must be given,
the skip when a tool they need is missing, and the list of problems found with its closing
line and exit code."""

import argparse

SKIP = 77  # the exit code by which ctest counts a test as skipped


def options(doc, required):
    """A parser for the script whose docstring is doc, each (option, help) of required an
    option that must be given; the script adds the others it takes."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    for option, text in required:
        parser.add_argument(option, required=True, help=text)
    return parser


def missing(found, reason):
    """True, the skip line printed, when what the script needs was not found."""
    if not found:
        print(f"SKIPPED: {reason}")
    return not found


def finish(problems, passed, prefix=""):
    """Prints each problem after prefix, then their number or passed; the exit code."""
    for problem in problems:
        print(f"{prefix}{problem}")
    print(f"{len(problems)} problems" if problems else passed)
    return 1 if problems else 0
