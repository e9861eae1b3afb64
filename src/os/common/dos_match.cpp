// Freestanding, so every platform and the fake can share the one rule.
#include "os/common/dos_match.h"

#include "base/names.h"
#include "base/text.h"

namespace {

// One field of the pattern, [pattern, pattern_end), against one of the name.
bool field_matches(const char* pattern, const char* pattern_end, const char* name, const char* name_end) {
    for (;; ++pattern) {
        bool name_left = name < name_end;
        if (pattern == pattern_end) return !name_left;
        if (*pattern == '*') return true;
        if (*pattern != '?' && (!name_left || upper_letter(*name) != upper_letter(*pattern))) return false;
        if (name_left) ++name;
    }
}

const char* end_of(const char* text) {
    while (*text) ++text;
    return text;
}

}  // namespace

bool dos_name_matches(const char* pattern, const char* name) {
    const char* pattern_dot = extension_of(pattern);
    const char* name_dot = extension_of(name);
    const char* pattern_ext = *pattern_dot ? pattern_dot + 1 : pattern_dot;
    const char* name_ext = *name_dot ? name_dot + 1 : name_dot;
    return field_matches(pattern, pattern_dot, name, name_dot) &&
           field_matches(pattern_ext, end_of(pattern_ext), name_ext, end_of(name_ext));
}
