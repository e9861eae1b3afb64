// The reserved names are three letters, or COM and LPT with a digit 1 to 9. A letter and
// its lower case differ in bit 5 alone, so clearing it compares without regard to case.
#include "os/common/dos_devices.h"

bool names_a_device(const char* pattern) {
    const char* name = pattern;
    for (const char* p = pattern; *p; ++p)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == pattern + 1)) name = p + 1;
    return device_component(name);
}

bool device_component(const char* name) {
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
