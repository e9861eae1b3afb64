// Linux programs on the host: the form a PATH value is written in, and which names without
// an extension are programs.
#include "platform/programs.h"

#include <unistd.h>

#include "temp_tree.h"

namespace {

class ProgramsTest : public TempTree {};

// Linux's form wherever no ";", no "\" and no leading drive says DOS's, and a ":" or a leading
// "/" says Linux's; one relative folder splits the same either way and is joined as on DOS.
TEST_F(ProgramsTest, PathFormIsLinuxWhereNothingSaysDos) {
    const struct {
        const char* value;
        char between, after;
    } rows[] = {
        {"/usr/local/bin:/usr/bin:/bin", ':', '/'},
        {"/usr/bin", ':', '/'},
        {"/opt/c:d/bin", ':', '/'},
        {"bin:/usr/bin", ':', '/'},
        {".:/usr/bin", ':', '/'},
        {"tools/bin:", ':', '/'},
        {":/bin", ':', '/'},
        {"12:bin", ':', '/'},
        {"/usr/bin;/bin", ';', '\\'},
        {"bin:/usr/bin;", ';', '\\'},
        {"bin:C:\\DOS", ';', '\\'},
        {"C:\\BIN;C:\\DOS", ';', '\\'},
        {"C:\\DOS", ';', '\\'},
        {"C:/BIN", ';', '\\'},
        {"c:/bin:/usr/bin", ';', '\\'},
        {"D:", ';', '\\'},
        {"/\\x", ';', '\\'},
        {"BIN", ';', '\\'},
        {"tools/bin", ';', '\\'},
        {"", ';', '\\'},
    };
    for (const auto& row : rows) {
        PathForm form = path_form(row.value);
        EXPECT_EQ(form.between_folders, row.between) << row.value;
        EXPECT_EQ(form.after_folder, row.after) << row.value;
    }
}

TEST_F(ProgramsTest, PlainProgramsAreExecutableRegularFiles) {
    make_dir("bin");
    make_dir("bin/tool");
    ASSERT_EQ(chmod("bin/tool", 0755), 0);
    write_file("bin/cc", "#!/bin/sh\n", 0755);
    write_file("bin/Mixed", "#!/bin/sh\n", 0755);
    write_file("bin/notes", "text\n", 0644);
    write_file("bin/owner", "#!/bin/sh\n", 0700);
    ASSERT_EQ(symlink("cc", "bin/link"), 0);
    ASSERT_EQ(symlink("missing", "bin/dangling"), 0);
    ASSERT_EQ(symlink("notes", "bin/notelink"), 0);
    const struct {
        const char* path;
        bool program;
    } rows[] = {
        {"bin/cc", true},    {"BIN\\CC", true},      {"bin/mixed", true},     {"bin/owner", true},
        {"bin/link", true},  {"bin/notes", false},   {"bin/notelink", false}, {"bin/dangling", false},
        {"bin/tool", false}, {"bin/missing", false}, {"bin", false},          {"", false},
    };
    for (const auto& row : rows) EXPECT_EQ(is_extensionless_program(row.path), row.program) << row.path;
    EXPECT_TRUE(is_extensionless_program((root + "/bin/cc").c_str()));
}

}  // namespace
