// DOS's device names, which stand for a device in every folder, never for a file: CON, PRN,
// AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any case and with any extension, as Windows
// takes them too. A directory search answers them whatever attributes the system reports,
// so each platform's lookup refuses them itself.
#pragma once

// Whether pattern's last component (after its last "\" or "/", else after a drive) names a
// device: its part before the first "." or ":", without trailing blanks, is a reserved name.
bool names_a_device(const char* pattern);

// Whether name, a last component already found, names a device as above. The reserved
// names are three letters, or COM and LPT with a digit 1 to 9. A letter and its lower case
// differ in bit 5 alone, so clearing it compares without regard to case. Inline, so that
// names_a_device on DOS is the one function it always was.
__attribute__((always_inline)) inline bool device_component(const char* name) {
    unsigned length = 0;
    while (name[length] && name[length] != '.' && name[length] != ':') ++length;
    while (length && name[length - 1] == ' ') --length;
    const char* reserved = "";
    if (length == 3) reserved = "CONPRNAUXNUL";
    if (length == 4 && name[3] >= '1' && name[3] <= '9') reserved = "COMLPT";
    for (; *reserved; reserved += 3)
        if ((name[0] & 0xDF) == reserved[0] && (name[1] & 0xDF) == reserved[1] &&
            (name[2] & 0xDF) == reserved[2])
            return true;
    return false;
}
