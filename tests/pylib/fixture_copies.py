"""What the runners share that lay out a case's fixtures as files for a platform whose
fixture programs the project builds (DOS, Windows): the bytes of each fixture, a program
being a copy of the project's with its setting patched in after a marker, the check for
names that a file system blind to letter case takes for one, files found by name without
regard to case, and the choice of the cases to lay out."""

MARKER = b"VEXIL-FIXTURE:"
SETTING_SIZE = 80 - len(MARKER)


class CaseError(Exception):
    """The case cannot be shown on this platform as it stands."""


def patched(program, setting):
    """A copy of a fixture program with its setting written after the marker."""
    at = program.find(MARKER)
    value = setting.encode("latin-1") + b"\0"
    if at < 0 or len(value) > SETTING_SIZE:
        raise CaseError(f"setting {setting!r} does not fit the fixture program")
    start = at + len(MARKER)
    return program[:start] + value + program[start + len(value):]


def check_one_name_each(paths, platform):
    """Raises CaseError when two paths differ in letter case only: one name on platform."""
    folded = {}
    for path in paths:
        key = path.upper()
        if key in folded and folded[key] != path:
            raise CaseError(f"{path} and {folded[key]} are one name on {platform}; mark the case for the others")
        folded[key] = path


def fixture_bytes(fixture, program_of):
    """What a fixture's file holds: a file's content, or for a program a copy of the image
    that program_of(fixture) gives as (path, setting), with that setting."""
    if fixture.kind == "file":
        return fixture.content
    image, setting = program_of(fixture)
    return patched(image.read_bytes(), setting)


def find_ignoring_case(folder, path):
    """The host path of the file at path ("/" between directories) below folder, each name
    matched without regard to case, or None."""
    place = folder
    for part in path.split("/"):
        matches = [p for p in place.iterdir() if p.name.upper() == part.upper()] if place.is_dir() else []
        if not matches:
            return None
        place = matches[0]
    return place if place.is_file() else None


def lay_out(cases, platforms, drive, failed, passed_over=()):
    """Lays out in drive every case that a runner showing platforms runs, each in a folder
    named by its key (C001, C002, ...), except those named in passed_over; returns
    [(key, case)] and the cases skipped. A case that breaks the format or cannot be laid out
    goes to failed with why."""
    planned, skipped = [], []
    for case in cases:
        if case.error:
            failed[case.full_name] = f"  {case.error}\n"
        elif not case.runs_on(*platforms) or case.full_name in passed_over:
            skipped.append(case)
        else:
            key = f"C{len(planned) + 1:03d}"
            try:
                drive.add_case(key, case)
                planned.append((key, case))
            except CaseError as error:
                failed[case.full_name] = f"  {error}\n"
    return planned, skipped
