// The one-pass shape of a pattern against the separate walks it stands for, over drives,
// separators, wildcards, device names and the near misses of each.
#include "os/host/names/names.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../device_rows.h"
#include "base/names.h"

namespace {

// Whether the last component is a plain name, by its own walk: not empty, not beginning
// with ".", without a wildcard.
bool plain_by_walk(const char* pattern) {
    const char* last = pattern + last_component_at(pattern);
    return !holds_wildcard(last) && *last && *last != '.';
}

TEST(PatternShapeTest, AgreesWithEachWalk) {
    std::vector<std::string> patterns = {
        "",         "a",          ".",         ".x",        "a.b",      "*.c",      "sub\\*.c",
        "su*b\\x",  "su?b/x.c",   "x/.c",      "C:",        "C:x",      "C:\\",     "c:/a/",
        "1:CON",    "/:CON",      ":CON",      "x:/CON",    "c:con.c",  "a:b:c",    "dir/",
        "CON/x",    "con .txt",   "COM1 ",     "AUX  ",     "nul:",     "LPT1.",    "lpt12",
        "CO",       "ab",         "CONX",      "NUL X",     "NULX.C",   "c0000",    "prn  x",
        "\\\\AUX",  "@:NUL",      "[:nul",     "\xC3:nul",  "\xC3\xA9", "a b\\c d", "x?",
        "LPT9.a.b", "sub\\COM10", "sub\\com9", "d/e/f/aux", "aux/e",    "*",        "?:x",
    };
    for (const DeviceRow& row : device_rows) patterns.push_back(row.pattern);
    for (const std::string& pattern : patterns) {
        const char* text = pattern.c_str();
        PatternShape shape = shape_of(text);
        EXPECT_EQ(shape.length, strlen(text)) << pattern;
        EXPECT_EQ(shape.last_at, last_component_at(text)) << pattern;
        EXPECT_EQ(shape.device, names_a_device(text)) << pattern;
        EXPECT_EQ(shape.literal, plain_by_walk(text)) << pattern;
    }
}

}  // namespace
