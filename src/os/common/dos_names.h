// DOS's rules for a name's drive and for where its last component begins, for the adapters
// that resolve paths themselves (the host, Windows).
#pragma once
#include "base/text.h"

// The length of a drive "X:" at pattern's start: 2, else 0.
inline unsigned drive_length(const char* pattern) {
    return is_letter(pattern[0]) && pattern[1] == ':' ? 2 : 0;
}

// The offset of pattern's last component: after its last "\" or "/", else after a drive
// "X:" at its start, else 0.
unsigned last_component_at(const char* pattern);
