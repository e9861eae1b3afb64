/*
 * Takes names apart by scanning the caller's text in place, returning offsets or pointers into it,
 * so nothing is copied or allocated.
 */
#include "base/names.h"

unsigned last_component_at(const char* name) {
    unsigned start = drive_length(name);
    // For "A:DIR\X.C" start goes from 2 to 6; a trailing separator leaves it at the NUL.
    for (unsigned i = start; name[i]; ++i)
        if (is_path_separator(name[i])) start = i + 1;
    return start;
}

const char* extension_of(const char* component) {
    const char* dot = nullptr;
    const char* p = component;
    for (; *p; ++p)
        if (*p == '.') dot = p;
    return dot ? dot : p;
}

bool holds_wildcard(const char* text) {
    for (; *text; ++text)
        if (is_wildcard(*text)) return true;
    return false;
}

bool names_a_device(const char* name) { return device_component(name + last_component_at(name)); }

bool names_the_null_device(const char* name) {
    // Of the device names only NUL begins with N.
    return names_a_device(name) && (name[last_component_at(name)] & 0xDF) == 'N';
}
