// How a name is taken apart, the one rule the engine's join and every lookup share: a drive
// is a letter and a colon at the start and nothing else, the last component follows the
// last separator of either kind, the extension the last dot of that component.
#include "base/names.h"

#include <gtest/gtest.h>

#include <string>

#include "device_rows.h"

namespace {

TEST(NamesTest, PartsOfAName) {
    const struct {
        const char* name;
        unsigned drive;
        unsigned last_at;
        const char* extension;  // of the last component
        bool wildcard;
    } rows[] = {
        {"", 0, 0, "", false},
        {"main.c", 0, 0, ".c", false},
        {"c:main.c", 2, 2, ".c", false},
        {"C:", 2, 2, "", false},
        {"C:\\src\\main.c", 2, 7, ".c", false},
        {"z:/", 2, 3, "", false},
        {"src/lib\\x.obj", 0, 8, ".obj", false},
        {"dir\\", 0, 4, "", false},
        // a colon after anything but a leading letter belongs to the name
        {"1:foo", 0, 0, "", false},
        {"a:b:c", 2, 2, "", false},
        {"::x", 0, 0, "", false},
        {"\xC3:x", 0, 0, "", false},
        {"sub\\c:x", 0, 4, "", false},
        // the dots of a folder, or all but the last of a component, begin no extension
        {"v1.2\\make", 0, 5, "", false},
        {"x.tar.gz", 0, 0, ".gz", false},
        {"x.", 0, 0, ".", false},
        {".\\x", 0, 2, "", false},
        {"*.c", 0, 0, ".c", true},
        {"a?", 0, 0, "", true},
        {"s*\\x.c", 0, 3, ".c", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(drive_length(row.name), row.drive) << row.name;
        EXPECT_EQ(last_component_at(row.name), row.last_at) << row.name;
        EXPECT_STREQ(extension_of(row.name + row.last_at), row.extension) << row.name;
        EXPECT_EQ(holds_wildcard(row.name), row.wildcard) << row.name;
    }
}

TEST(NamesTest, DeviceNames) {
    for (const DeviceRow& row : device_rows)
        EXPECT_EQ(names_a_device(row.pattern), row.device) << row.pattern;
    // A last component's stem runs to its first colon, as in "NUL:", which may follow a
    // drive, but no other byte before a colon makes one.
    for (const char* name : {"1:CON", "@:aux", "a:b:nul", "x\\1:con", "con\\x"})
        EXPECT_FALSE(names_a_device(name)) << name;
    for (const char* name : {"con:x", "sub\\prn:", "a:nul:c"}) EXPECT_TRUE(names_a_device(name)) << name;
}

TEST(NamesTest, TheNullDeviceAmongDevices) {
    for (const char* name : {"NUL", "nul", "sub\\Nul.mk", "c:NUL.TXT", "d/nul "})
        EXPECT_TRUE(names_the_null_device(name)) << name;
    for (const char* name : {"CON", "NULL", "nul\\x", "xnul", "aux.nul", "1:nul"})
        EXPECT_FALSE(names_the_null_device(name)) << name;
}

}  // namespace
