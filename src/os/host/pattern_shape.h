// What a lookup needs to know of a pattern's text before it touches a file, found in one
// pass: every search asks all of it, and most are over in a single stat.
#pragma once
#include <stdint.h>

// Small enough to be returned in registers.
struct PatternShape {
    uint32_t length;   // bytes before the NUL
    uint32_t last_at;  // where the last component begins, as last_component_at says
    bool device;       // the last component names a device, as names_a_device says
    bool plain;        // the last component is a plain name: not empty, no leading ".", no wildcard
};

PatternShape shape_of(const char* pattern);
