#include "os/common/dos_names.h"

unsigned last_component_at(const char* pattern) {
    bool drive = ((pattern[0] >= 'a' && pattern[0] <= 'z') || (pattern[0] >= 'A' && pattern[0] <= 'Z')) &&
                 pattern[1] == ':';
    unsigned start = drive ? 2 : 0;
    for (unsigned i = start; pattern[i]; ++i)
        if (pattern[i] == '\\' || pattern[i] == '/') start = i + 1;
    return start;
}
