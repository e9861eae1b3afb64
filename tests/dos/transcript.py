"""The bytes VEXIL should write for a block of expected lines (each ends with CR LF, and
"@banner" stands for the banner line), and readable reports of where actual bytes differ."""


def readable(data):
    text = ""
    for byte in data:
        if byte == 13:
            text += "<CR>"
        elif byte == 9:
            text += "<TAB>"
        elif byte == 10:
            text += "\n"
        elif byte < 32 or byte >= 127:
            text += f"<x{byte:02X}>"
        else:
            text += chr(byte)
    return "".join(f"    | {line}\n" for line in text.split("\n")) if data else "    (nothing)\n"


def difference(what, expected, actual):
    if expected == actual:
        return ""
    return f"  {what} differs\n  expected:\n{readable(expected)}  actual:\n{readable(actual)}"


def transcript(lines, banner):
    return b"".join((banner if line == b"@banner" else line) + b"\r\n" for line in lines)
