// Directory lookup: DOS wildcard matching, ordinary files only, the order of matches, the
// packed stamps, the name limit and the listing cache.
#include "platform/lookup.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <vector>

#include "../device_rows.h"
#include "../found_names.h"
#include "../lookup_rows.h"
#include "base/names.h"
#include "launch_result.h"
#include "os/host/names/host_path.h"
#include "platform/launch.h"
#include "temp_tree.h"

namespace {

// Local time is that of New York (daylight saving time from March to November) while it
// lives; the zone before is restored after. The rule is spelled out, so no zone file is read.
class NewYorkZone {
  public:
    NewYorkZone() : had_tz(getenv("TZ") != nullptr), old_tz(had_tz ? getenv("TZ") : "") {
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    ~NewYorkZone() {
        if (had_tz)
            setenv("TZ", old_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool had_tz;
    std::string old_tz;
};

class LookupTest : public TempTree {
  protected:
    // Files that stand beside the names a test looks up in dir, enough that every spelling of
    // a short name costs less to try than the listing of their folder.
    void crowd(const std::string& dir) {
        for (int i = 0; i < 1000; ++i) write_file(dir + "unrelated" + std::to_string(i) + ".txt");
    }
};

TEST_F(LookupTest, WildcardsMatchNameAndExtensionSeparately) {
    int row = 0;
    for (const LookupRow& c : lookup_rows) {
        std::string number = std::to_string(row++);
        make_dir("row" + number);
        write_file("row" + number + "/" + c.file);
        // The pattern also passes through a directory component written in another case.
        FindRecord record;
        EXPECT_EQ(find_first_entry(&record, ("ROW" + number + "\\" + c.pattern).c_str()), c.matches ? 1 : 0)
            << c.pattern << " against " << c.file;
    }
}

// A device name is never a file, as on DOS, though a Linux folder may hold one so named;
// nor does a wildcard match it. The other rows are found, and so is a file in a folder of
// such a name, which only the last component's name makes a device.
TEST_F(LookupTest, DeviceNamesAreNoFiles) {
    make_dir("sub");
    make_dir("con");
    write_file("con/a.c");
    FindRecord in_folder;
    EXPECT_EQ(find_first_entry(&in_folder, "CON\\a.c"), 1);
    for (const DeviceRow& c : device_rows) {
        std::string file = c.pattern;
        if (file.compare(0, 2, "C:") == 0) file = file.substr(2);
        for (char& ch : file)
            ch = ch == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        write_file(file);
        FindRecord record;
        EXPECT_EQ(find_first_entry(&record, c.pattern), c.device ? 0 : 1) << c.pattern;
    }
    EXPECT_EQ(found_names("*.*"), (Names{"A.CON", "COM0", "COM10", "CONSOLE.C", "LPT", "NULL", "XNUL"}));
}

TEST_F(LookupTest, MatchesComeInUpperCaseOrder) {
    for (const char* name : {"zeta.c", "Alpha.c", "_u.c", "beta.c", "BETA.c", "gamma.h"}) write_file(name);
    // Bytewise by upper-cased name, ties by raw bytes: not the raw order, which would put
    // BETA.c, _u.c before beta.c.
    EXPECT_EQ(found_names("*.C"), (Names{"ALPHA.C", "BETA.C", "BETA.C", "ZETA.C", "_U.C"}));
    EXPECT_EQ(found_names("*.*"), (Names{"ALPHA.C", "BETA.C", "BETA.C", "GAMMA.H", "ZETA.C", "_U.C"}));
}

TEST_F(LookupTest, PlainNameFindsItsExactCaseFirst) {
    write_file("Makefile", "1");
    write_file("makefile", "22");
    FindRecord record;
    ASSERT_EQ(find_first_entry(&record, "makefile"), 1);
    EXPECT_EQ(record.size, 2u);  // the file that file_open("makefile") opens
    ASSERT_EQ(find_next_entry(&record), 1);
    EXPECT_EQ(record.size, 1u);
    EXPECT_EQ(find_next_entry(&record), 0);
    ASSERT_EQ(find_first_entry(&record, "MAKEFILE"), 1);  // no exact entry: byte order
    EXPECT_EQ(record.size, 1u);
    EXPECT_STREQ(record.name, "MAKEFILE");
}

// Names alike in their first eight characters, and many names in one directory: a plain name
// finds its own entries only, of exactly the written case first, then in byte order.
TEST_F(LookupTest, PlainNamesFindOnlyTheirOwnEntries) {
    const char* files[] = {"abcdefgh.c", "ABCDEFGH.C", "abcdefgh.h", "abcdefgh", "abcdefg", "abcdefghij"};
    for (size_t i = 0; i < std::size(files); ++i) write_file(files[i], std::string(i + 1, 'x'));
    for (int i = 0; i < 300; ++i) write_file("n" + std::to_string(i), std::string(10 + i, 'x'));
    const struct {
        const char* pattern;
        std::vector<uint32_t> sizes;  // of the files found, in order
    } cases[] = {
        {"abcdefgh.c", {1, 2}}, {"ABCDEFGH.C", {2, 1}}, {"Abcdefgh.c", {2, 1}}, {"ABCDEFGH.H", {3}},
        {"abcdefgh", {4}},      {"ABCDEFG", {5}},       {"abcdefghij", {6}},    {"abcdefghi", {}},
        {"abcdefgh.", {}},      {"n0", {10}},           {"N299", {309}},        {"n300", {}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> sizes;
        FindRecord record;
        for (int more = find_first_entry(&record, c.pattern); more; more = find_next_entry(&record))
            sizes.push_back(record.size);
        EXPECT_EQ(sizes, c.sizes) << c.pattern;
    }
    for (int i = 0; i < 300; ++i) {
        FindRecord record;
        std::string name = "N" + std::to_string(i);
        ASSERT_EQ(find_first_entry(&record, name.c_str()), 1) << name;
        EXPECT_EQ(record.size, static_cast<uint32_t>(10 + i)) << name;
    }
}

// A name missing as written finds its other spellings, ordinary files only, in byte order,
// whether its folder is listed already, its spellings are tried one by one (in a crowded
// folder), or its folder is listed for it (a name of many letters, which has more spellings
// than the folder has names).
TEST_F(LookupTest, MissingNameFindsItsOtherSpellings) {
    const struct {
        const char* pattern;
        std::vector<uint32_t> sizes;  // of the files found, in order
    } cases[] = {
        {"ab", {1, 2}},
        {"AB", {1, 2}},
        {"aB", {2, 1}},
        {"sub/xy.C", {3}},
        {"SUB\\XY.C", {3}},
        {"named", {4}},
        {"Named.C", {5}},
        {"namex", {}},
        {"a", {}},
        {"12", {}},
        {"SUB/xy.c", {3}},
        {"SUB/Xy.c", {3}},
        {"LONGER.NAMES", {6}},
        {"sub/X.Y", {}},
        {"Sub\\Longer.Names", {7}},
    };
    for (bool crowded : {false, true}) {
        write_file("Ab", "1");
        write_file("aB", "22");
        make_dir("AB");
        make_dir("sub");
        write_file("sub/Xy.c", "333");
        write_file("NAMED", "4444");
        write_file("nameD.c", "55555");
        write_file("longer.names", "666666");
        write_file("sub/longer.Names", "7777777");
        if (crowded) {
            crowd("");
            crowd("sub/");
        }
        for (bool listed : {false, true}) {
            for (const auto& c : cases) {
                invalidate_listings();
                if (listed) {
                    found_names("*.*");
                    found_names("sub/*.*");
                }
                std::vector<uint32_t> sizes;
                FindRecord record;
                for (int more = find_first_entry(&record, c.pattern); more; more = find_next_entry(&record))
                    sizes.push_back(record.size);
                EXPECT_EQ(sizes, c.sizes)
                    << c.pattern << (listed ? " listed" : "") << (crowded ? " crowded" : "");
            }
        }
    }
}

// A name found as written needs no listing, and neither does one that misses as written in
// a crowded folder, found in another spelling or not at all: a dependent and the target
// searched by its stored, upper-cased name, and a first target that names no file.
TEST_F(LookupTest, NamesSettledWithoutAListing) {
    make_dir("sub");
    crowd("");
    crowd("sub/");
    write_file("out.o", "1");
    write_file("sub/dep.c", "22");
    write_file("Main.c", "333");
    uint32_t before = listings_read();
    const struct {
        const char* pattern;
        uint32_t size;  // of the file found, 0 for none
    } cases[] = {
        {"out.o", 1},  {"OUT.O", 1},  {"sub/dep.c", 2}, {"SUB\\DEP.C", 2},
        {"Main.c", 3}, {"MAIN.C", 3}, {"ALL", 0},       {"sub\\ALL", 0},
    };
    for (bool started : {false, true}) {
        for (const auto& c : cases) {
            FindRecord record;
            int found = find_first_entry(&record, c.pattern);
            EXPECT_EQ(found ? record.size : 0u, c.size) << c.pattern;
        }
        EXPECT_EQ(listings_read(), before) << (started ? "after a start" : "");
        invalidate_listings();  // as a program start does
    }
    // A wildcard needs the listing, read once a generation.
    EXPECT_EQ(found_names("*.O"), Names{"OUT.O"});
    EXPECT_EQ(found_names("M*.C"), Names{"MAIN.C"});
    EXPECT_EQ(listings_read(), before + 1);
}

TEST_F(LookupTest, OrdinaryFilesOnly) {
    write_file("file.c", "x");
    make_dir("dir.c");
    ASSERT_EQ(mkfifo("fifo.c", 0644), 0);
    write_file(".hidden");
    write_file(".dot.c");
    ASSERT_EQ(symlink("file.c", "link.c"), 0);
    ASSERT_EQ(symlink("nowhere.c", "dead.c"), 0);
    ASSERT_EQ(symlink("dir.c", "dirlink.c"), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socket_path = root + "/sock.c";
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    invalidate_listings();

    EXPECT_EQ(found_names("*.C"), (Names{"FILE.C", "LINK.C"}));
    EXPECT_EQ(found_names("*.*"), (Names{"FILE.C", "LINK.C"}));
    FindRecord record;
    for (const char* name :
         {"dir.c", "fifo.c", ".hidden", ".HIDDEN", ".dot.c", "dead.c", "dirlink.c", "sock.c", "."})
        EXPECT_EQ(find_first_entry(&record, name), 0) << name;
    ASSERT_EQ(find_first_entry(&record, "LINK.C"), 1);
    EXPECT_EQ(record.size, 1u);  // the symlink is followed
    EXPECT_EQ(record.attribute, 0x20);
    close(sock);
}

TEST_F(LookupTest, StampsArePackedInUtcAndClamped) {
    NewYorkZone new_york;
    const struct {
        long long seconds;
        unsigned date, time;
    } cases[] = {
        {315532800, 0x0021, 0x0000},  // 1980-01-01 00:00:00, the first stamp
        {315532801, 0x0021, 0x0000},  // the 2-second grain
        {315532802, 0x0021, 0x0001},
        {961076731, (20 << 9) | (6 << 5) | 15, (13 << 11) | (45 << 5) | 15},  // 2000-06-15 13:45:31
        {951782400, (20 << 9) | (2 << 5) | 29, 0},                            // 2000-02-29
        {1793512200, 0x5D61, 0x2E40},  // 2026-11-01 05:50 UTC, 01:50 in New York before the clocks go back
        {1793514000, 0x5D61, 0x3280},  // 06:20 UTC, 01:20 in New York after: still later
        {1772953198, 0x5C68, 0x377D},  // 2026-03-08 06:59:58 UTC, 01:59:58 in New York
        {1772953200, 0x5C68, 0x3800},  // 07:00 UTC, 03:00 in New York after the clocks go forward
        {315532799, 0x0021, 0x0000},   // 1979-12-31 23:59:59 counts as the first stamp
        {0, 0x0021, 0x0000},
        {-86400, 0x0021, 0x0000},
        {4354819199, 0xFF9F, 0xBF7D},  // 2107-12-31 23:59:59: the last stamp
        {4354819200, 0xFF9F, 0xBF7D},  // 2108-01-01 and later count as the last stamp
        {7258118400, 0xFF9F, 0xBF7D},  // 2200-01-01
    };
    write_file("f.c");
    for (const auto& c : cases) {
        set_mtime("f.c", c.seconds);
        FindRecord record;
        ASSERT_EQ(find_first_entry(&record, "F.C"), 1);
        EXPECT_EQ(record.date, c.date) << c.seconds;
        EXPECT_EQ(record.time, c.time) << c.seconds;
    }
}

// A stamp keeps its nanoseconds beside DOS's words, as the part past the words' two-second
// step, whether the file is found by a stat as written, by a stat of another spelling or
// over the listing; outside DOS's range it is clamped whole.
TEST_F(LookupTest, StampsKeepTheirNanoseconds) {
    const struct {
        long long seconds;
        long nanoseconds;
        unsigned time;
        uint32_t fine;
    } cases[] = {
        {961076730, 0, (13 << 11) | (45 << 5) | 15, 0},  // 2000-06-15 13:45:30
        {961076730, 1, (13 << 11) | (45 << 5) | 15, 1},
        {961076731, 0, (13 << 11) | (45 << 5) | 15, 1000000000},
        {961076731, 999999999, (13 << 11) | (45 << 5) | 15, 1999999999},
        {961076732, 0, (13 << 11) | (45 << 5) | 16, 0},
        {315532799, 999999999, 0, 0},         // before 1980: its first instant
        {4354819200, 0, 0xBF7D, 1999999999},  // after 2107: its last tick
    };
    write_file("f.c");
    for (const auto& c : cases) {
        set_mtime("f.c", c.seconds, c.nanoseconds);
        for (const char* pattern : {"f.c", "F.C", "*.C"}) {
            invalidate_listings();
            FindRecord record;
            ASSERT_EQ(find_first_entry(&record, pattern), 1);
            EXPECT_EQ(record.time, c.time) << c.seconds << " " << pattern;
            EXPECT_EQ(record.fine_time, c.fine) << c.seconds << "." << c.nanoseconds << " " << pattern;
        }
    }
}

// More distinct stamps than recent conversions are kept, revisited in turn: every file gets
// the packing of its own second.
TEST_F(LookupTest, EveryFileGetsTheStampOfItsOwnSecond) {
    NewYorkZone new_york;
    const long long base = 946684800;  // 2000-01-01
    const int seconds_of[] = {0,  3600, 0,  3600, 2,  4, 6,  8,    10,    12,
                              14, 16,   18, 20,   22, 0, 12, 3600, 86400, 2};
    for (size_t i = 0; i < std::size(seconds_of); ++i) {
        std::string name = "f" + std::to_string(i) + ".c";
        write_file(name);
        set_mtime(name, base + seconds_of[i]);
    }
    for (size_t i = 0; i < std::size(seconds_of); ++i) {
        time_t t = static_cast<time_t>(base + seconds_of[i]);
        struct tm utc_time;
        ASSERT_NE(gmtime_r(&t, &utc_time), nullptr);
        FindRecord record;
        ASSERT_EQ(find_first_entry(&record, ("f" + std::to_string(i) + ".c").c_str()), 1);
        EXPECT_EQ(record.date,
                  ((utc_time.tm_year - 80) << 9) | ((utc_time.tm_mon + 1) << 5) | utc_time.tm_mday)
            << i;
        EXPECT_EQ(record.time, (utc_time.tm_hour << 11) | (utc_time.tm_min << 5) | (utc_time.tm_sec / 2))
            << i;
    }
}

TEST_F(LookupTest, SizeIsTheFileSize) {
    write_file("big.dat", std::string(70000, 'x'));
    FindRecord record;
    ASSERT_EQ(find_first_entry(&record, "BIG.DAT"), 1);
    EXPECT_EQ(record.size, 70000u);
}

TEST_F(LookupTest, NameOfMoreThan79CharactersIsRefused) {
    std::string longest(75, 'a');
    longest += ".txt";  // 79 characters: fits
    write_file(longest);
    EXPECT_EQ(found_names("*.TXT"), (Names{upper_ascii(longest)}));
    std::string too_long = "b" + longest;
    write_file(too_long);
    FindRecord record;
    ASSERT_EQ(find_first_entry(&record, "*.TXT"), FIND_MATCH);
    EXPECT_EQ(find_next_entry(&record), FIND_NAME_TOO_LONG);
    EXPECT_EQ(find_refused_name(), too_long);
    EXPECT_EQ(find_next_entry(&record), FIND_NONE);  // the refusal ended the search
    EXPECT_EQ(find_first_entry(&record, too_long.c_str()), FIND_NAME_TOO_LONG);
    make_dir(std::string(90, 'd'));  // a directory never matches, so its name is never refused
    EXPECT_EQ(found_names("*"), Names{});
}

TEST_F(LookupTest, RecordsAreIndependentAndCopyable) {
    for (const char* name : {"a.c", "b.c", "c.c", "x.h", "y.h"}) write_file(name);
    FindRecord c_files, h_files;
    ASSERT_EQ(find_first_entry(&c_files, "*.c"), 1);
    ASSERT_EQ(find_first_entry(&h_files, "*.h"), 1);
    EXPECT_STREQ(c_files.name, "A.C");
    EXPECT_STREQ(h_files.name, "X.H");
    FindRecord copy = c_files;
    ASSERT_EQ(find_next_entry(&c_files), 1);
    EXPECT_STREQ(c_files.name, "B.C");
    ASSERT_EQ(find_next_entry(&h_files), 1);
    EXPECT_STREQ(h_files.name, "Y.H");
    ASSERT_EQ(find_next_entry(&copy), 1);
    EXPECT_STREQ(copy.name, "B.C");
    ASSERT_EQ(find_next_entry(&c_files), 1);
    EXPECT_STREQ(c_files.name, "C.C");
    EXPECT_EQ(find_next_entry(&c_files), 0);
    EXPECT_EQ(find_next_entry(&c_files), 0);  // stays at its end
    EXPECT_EQ(find_next_entry(&h_files), 0);
}

// Wildcard searches run over the cached listing; a plain name is looked up as written.
TEST_F(LookupTest, ListingIsReusedUntilAProgramStarts) {
    FindRecord record, earlier;
    write_file("old.c");
    ASSERT_EQ(find_first_entry(&earlier, "*.C"), 1);
    { std::ofstream("new.c") << "x"; }  // behind the platform's back: the listing still holds
    EXPECT_EQ(found_names("N*.C"), Names{});
    EXPECT_EQ(launch_result(launch_program("/bin/true", "")), 0);
    EXPECT_EQ(found_names("N*.C"), Names{"NEW.C"});
    // A search begun before the launch ends rather than read a dropped listing.
    EXPECT_EQ(find_next_entry(&earlier), 0);
    // A launch that fails drops the listings too.
    { std::ofstream("newer.c") << "x"; }
    EXPECT_EQ(found_names("NEWER.*"), Names{});
    EXPECT_EQ(launch_result(launch_program("no-such-program", "")), -1);
    EXPECT_EQ(found_names("NEWER.*"), Names{"NEWER.C"});
    ASSERT_EQ(find_first_entry(&record, "newer.c"), 1);
    EXPECT_STREQ(record.name, "NEWER.C");
}

// After a start, the listing of a directory that had settled is kept only while the
// directory's stamp shows no change, and the stamps of its files are read again.
TEST_F(LookupTest, SettledListingIsCheckedAfterAProgramStarts) {
    write_file("a.c");
    set_mtime("a.c", 946684800);  // 2000-01-01
    set_mtime(".", 946684800);
    FindRecord record;
    ASSERT_EQ(find_first_entry(&record, "a.c"), 1);
    uint16_t old_date = record.date;
    EXPECT_EQ(launch_result(launch_program("/bin/sh", "-c \"touch a.c\"")), 0);
    ASSERT_EQ(find_first_entry(&record, "a.c"), 1);
    EXPECT_GT(record.date, old_date);
    EXPECT_EQ(launch_result(launch_program("/bin/sh", "-c \"echo x > b.c\"")), 0);
    EXPECT_EQ(find_first_entry(&record, "b.c"), 1);
    EXPECT_EQ(launch_result(launch_program("/bin/sh", "-c \"rm a.c\"")), 0);
    EXPECT_EQ(find_first_entry(&record, "a.c"), 0);
}

TEST_F(LookupTest, PatternsThatFindNothing) {
    write_file("a.c");
    FindRecord record;
    for (const char* pattern : {"", "C:", "nosuch\\*.*", "a.c\\*.*", "sub\\", "b.c", "*.h"})
        EXPECT_EQ(find_first_entry(&record, pattern), 0) << pattern;
    ASSERT_EQ(find_first_entry(&record, ("C:" + root + "\\A.C").c_str()), 1);
    EXPECT_STREQ(record.name, "A.C");
}

}  // namespace

// A name that a search reported, joined as the engine joins it (after the pattern's text
// before its last component, upper-cased), finds the same file when searched again, listed or not, in every spelling; only names that
// differ by case alone tell otherwise, which is why the engine takes the reported record.
TEST_F(LookupTest, ReportedNameFindsTheSameFile) {
    make_dir("sub");
    make_dir("SUB");
    write_file("one.c", "1");
    write_file("two.c", "22");
    write_file("TWO.C", "333");
    write_file("UP.C", "4444");
    write_file("sub/in.c", "55555");
    write_file("SUB/IN.C", "666666");
    make_dir("clean");
    write_file("clean/x.c", "7777777");
    write_file("1:foo", "88888888");
    write_file("b:c", "999999999");
    const struct {
        const char* pattern;
        bool listed;   // a wildcard search has listed the current directory first
        size_t again;  // the size of the file the reported name finds
    } cases[] = {
        {"UP.C", false, 4},
        {"up.c", false, 4},
        {"one.c", false, 1},
        {"one.c", true, 1},
        {"x:one.c", true, 1},
        {"CLEAN\\x.c", false, 7},
        {"clean/X.C", true, 7},
        {"TWO.C", true, 3},
        {"SUB\\IN.C", true, 6},
        {"SUB/IN.C", false, 6},
        // the other file of a pair that differs by case alone
        {"two.c", true, 3},
        {"sub\\in.c", true, 6},
        // a colon after anything but a drive letter at the start belongs to the name
        {"1:foo", false, 8},
        {"1:FOO", true, 8},
        {"a:b:c", false, 9},
        {"A:B:C", true, 9},
    };
    for (const auto& c : cases) {
        invalidate_listings();
        if (c.listed) found_names("*.*");
        FindRecord record;
        ASSERT_EQ(find_first_entry(&record, c.pattern), 1) << c.pattern;
        std::string joined = std::string(c.pattern, last_component_at(c.pattern)) + record.name;
        for (char& ch : joined) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        FindRecord again;
        if (find_first_entry(&again, joined.c_str()) != 1) {
            ADD_FAILURE() << c.pattern << " reported as " << joined << ", which finds nothing";
            continue;
        }
        EXPECT_EQ(again.size, c.again) << c.pattern;
    }
}
