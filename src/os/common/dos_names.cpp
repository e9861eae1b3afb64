/*
 * One forward walk keeps the latest start: 2, 3, then 7 for "C:\SRC\A.C".
 */
#include "os/common/dos_names.h"

unsigned last_component_at(const char* pattern) {
    unsigned start = drive_length(pattern);
    for (unsigned i = start; pattern[i]; ++i)
        if (pattern[i] == '\\' || pattern[i] == '/') start = i + 1;
    return start;
}
