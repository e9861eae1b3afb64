"""The one comparison of a run with its case, for every platform's runner: the bytes VEXIL
should write for a block of expected lines, and a report that shows both sides line by line
(CR, tab and other control bytes spelled out) from the first line that differs, so that a
missing CR, a trailing blank or a stray byte is visible at once."""

BANNER_LINE = b"@banner"


def expected_output(lines, banner):
    """Each line followed by CR LF, as VEXIL writes; the line "@banner" stands for the banner."""
    return b"".join((banner if line == BANNER_LINE else line) + b"\r\n" for line in lines)


def readable(line):
    text = ""
    for byte in line:
        if byte == 13:
            text += "<CR>"
        elif byte == 9:
            text += "<TAB>"
        elif byte < 32 or byte >= 127:
            text += f"<x{byte:02X}>"
        else:
            text += chr(byte)
    return text


def cut_lines(data):
    """The lines of a transcript cut at line feeds only, each with its line feed except
    perhaps the last."""
    lines = [line + b"\n" for line in data.split(b"\n")]
    lines[-1] = lines[-1][:-1]
    return lines if lines[-1] else lines[:-1]


def listing(lines):
    if not lines:
        return "    (nothing)\n"
    out = ""
    for number, line in enumerate(lines, 1):
        ended = line.endswith(b"\n")
        out += f"  {number}| {readable(line[:-1] if ended else line)}{'' if ended else '  (no line feed)'}\n"
    return out


def difference(what, expected, actual):
    """"" when the bytes are the same, else a report naming them what."""
    if expected == actual:
        return ""
    want, got = cut_lines(expected), cut_lines(actual)
    first = 0
    while first < min(len(want), len(got)) and want[first] == got[first]:
        first += 1
    return f"  {what} differs from line {first + 1} on\n  expected:\n{listing(want)}  actual:\n{listing(got)}"


def judge(case, out, err, status, read_file, banner):
    """The failure report of one run of the case, "" when it matched. read_file(path) gives
    the bytes of a file of the case's folder after the run, or None when there is none."""
    report = difference("standard output", expected_output(case.stdout, banner), out)
    report += difference("standard error", expected_output(case.stderr, banner), err)
    if status != case.exit:
        report += f"  exit code {status}, expected {case.exit}\n"
    for path, lines in case.expect_files:
        actual = read_file(path)
        # The programs a case runs may end their lines either way, the same in the whole file.
        lf, crlf = (b"".join(line + end for line in lines) for end in (b"\n", b"\r\n"))
        if actual is None:
            report += f"  no file {path} after the run\n"
        elif actual not in (lf, crlf):
            report += difference(f"file {path}", lf, actual)
    return report
