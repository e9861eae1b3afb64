// How a name is taken apart, for the core, every platform's lookup, the command search and
// the tests alike: a name one of them reports must be read the same way by the others, or a
// found name joined to its pattern's folder would name another file. A drive is a letter and
// a colon at the start and nothing else, so "1:foo" is one component and "a:b:c" the
// component "b:c" on drive A.
#pragma once
#include "base/text.h"

// Whether c is a wildcard of a last component.
inline bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Whether c separates a name's components: "\" as on DOS, "/" as DOS takes it too.
inline bool is_path_separator(char c) { return c == '\\' || c == '/'; }

// The length of a drive "X:" at name's start: 2, else 0.
inline unsigned drive_length(const char* name) { return is_letter(name[0]) && name[1] == ':' ? 2 : 0; }

// The offset of name's last component: after its last "\" or "/", else after its drive,
// else 0. What comes before it is the folder part a found name is joined to.
unsigned last_component_at(const char* name);

// The extension of component, from its last "." on, or its end (an empty text) when it has
// none.
const char* extension_of(const char* component);

// Whether text holds a wildcard, "*" or "?".
bool holds_wildcard(const char* text);

// Whether name's last component names one of DOS's devices, which stand for a device in
// every folder and never for a file: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in
// any case, with any extension, as Windows takes them too. A directory search answers them
// whatever attributes the system reports, so each platform's lookup refuses them itself.
bool names_a_device(const char* name);

// Whether name's last component names the null device, which reads as empty.
bool names_the_null_device(const char* name);

// Whether component, a last component already found, names a device as above: its part
// before the first "." or ":", without trailing blanks, is a reserved name. These are three
// letters, or COM and LPT with a digit 1 to 9. A letter and its lower case differ in bit 5
// alone, so clearing it compares without regard to case. Inline, so that names_a_device on
// DOS is the one function it always was.
__attribute__((always_inline)) inline bool device_component(const char* component) {
    unsigned length = 0;
    while (component[length] && component[length] != '.' && component[length] != ':') ++length;
    while (length && component[length - 1] == ' ') --length;
    const char* reserved = "";
    if (length == 3) reserved = "CONPRNAUXNUL";
    if (length == 4 && component[3] >= '1' && component[3] <= '9') reserved = "COMLPT";
    for (; *reserved; reserved += 3)
        if ((component[0] & 0xDF) == reserved[0] && (component[1] & 0xDF) == reserved[1] &&
            (component[2] & 0xDF) == reserved[2])
            return true;
    return false;
}
