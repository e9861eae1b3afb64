// DOS-style path resolution against a tree with mixed-case names.
#include "os/host/names/host_path.h"

#include <algorithm>

#include "temp_tree.h"

namespace {

// Builds a small tree with mixed-case names before each test and checks which host path a
// DOS-style spelling resolves to. Relative and absolute paths go through resolve(), which reduces
// the outcome to one string; the last test calls resolve_host_directory itself, because a wildcard
// names no single entry. Expected results carry the case stored on disk, so renaming an entry in
// SetUp means changing the rows that name it.
class HostPathTest : public TempTree {
  protected:
    void SetUp() override {
        TempTree::SetUp();
        write_file("Makefile");
        make_dir("src");
        write_file("src/main.c");
        make_dir("Lib");
        write_file("Lib/Util.H");
        // README and Readme must stay two files, which takes a case-sensitive file system. For
        // "readme" neither is exact, and README wins because 'E' (0x45) sorts before 'e' (0x65).
        write_file("README");
        write_file("Readme");
        make_dir("Deep/Er");
        write_file("Deep/Er/X.c");
    }

    std::string resolve(const std::string& path) {
        std::string host;
        return resolve_host_path(path.c_str(), &host) ? host : "<none>";
    }

    std::string dos_root() {  // the tree's absolute path written with backslashes
        std::string dos = root;
        std::replace(dos.begin(), dos.end(), '/', '\\');
        return dos;
    }
};

TEST_F(HostPathTest, RelativePaths) {
    const struct {
        const char* path;
        const char* host;
    } cases[] = {
        {"makefile", "Makefile"},
        {"MAKEFILE", "Makefile"},
        {"Makefile", "Makefile"},
        {"SRC\\MAIN.C", "src/main.c"},
        {"src/main.c", "src/main.c"},
        {"lib\\util.h", "Lib/Util.H"},
        {"LIB/UTIL.H", "Lib/Util.H"},
        {"deep\\er/x.C", "Deep/Er/X.c"},
        {"lib\\\\util.h", "Lib/Util.H"},  // repeated separators count as one
        {".\\lib\\.\\util.h", "./Lib/./Util.H"},
        {"lib\\..\\makefile", "Lib/../Makefile"},
        {"Readme", "Readme"},  // the exactly written entry is preferred
        {"README", "README"},
        {"readme", "README"},        // else the first of equal names in byte order
        {"C:makefile", "Makefile"},  // a drive without a separator: current directory
        {"c:src\\main.c", "src/main.c"},
        {"nosuch", "<none>"},
        {"nosuch\\main.c", "<none>"},
        {"src\\nosuch.c", "<none>"},
        {"src\\", "<none>"},  // a trailing separator names no file
        {"", "<none>"},
        {"C:", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve(c.path), c.host) << c.path;
}

TEST_F(HostPathTest, AbsolutePathsAndDrives) {
    EXPECT_EQ(resolve("C:" + dos_root() + "\\SRC\\MAIN.C"), root + "/src/main.c");
    // The drive letter is dropped whichever it is, and the two kinds of separator may be mixed.
    EXPECT_EQ(resolve("z:" + root + "/Lib/util.h"), root + "/Lib/Util.H");
    EXPECT_EQ(resolve(dos_root() + "\\makefile"), root + "/Makefile");
    EXPECT_EQ(resolve("C:\\BIN\\SH"), "/bin/sh");  // every component case-insensitive
}

// Only the directory part has to exist: "*.H" comes back as written, while a missing directory
// fails the call.
TEST_F(HostPathTest, DirectoryAndLastComponent) {
    std::string dir, last;
    ASSERT_TRUE(resolve_host_directory("LIB\\*.H", &dir, &last));
    EXPECT_EQ(dir, "Lib");
    EXPECT_EQ(last, "*.H");
    ASSERT_TRUE(resolve_host_directory("c:\\", &dir, &last));
    EXPECT_EQ(dir, "/");
    EXPECT_EQ(last, "");
    // An empty directory means that none was written, unlike the "/" of a bare root.
    ASSERT_TRUE(resolve_host_directory("cc.???", &dir, &last));
    EXPECT_EQ(dir, "");
    EXPECT_EQ(last, "cc.???");
    EXPECT_FALSE(resolve_host_directory("nosuch\\*.*", &dir, &last));
}

}  // namespace
