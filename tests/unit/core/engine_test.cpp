// Target evaluation against a fake directory with chosen stamps.
#include <string>
#include <utility>
#include <vector>

#include "base/flags.h"
#include "core_fixture.h"
#include "engine/evaluate.h"
#include "reader/parser.h"
#include "rules/records.h"
#include "runner/search_path.h"

namespace {

class EngineTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        search_path_table[0] = "";
        find_macro("COMSPEC")->body = "C:\\COMMAND.COM";
        add_file("RUN.EXE");
    }

    static void makefile(const std::string& text) {
        add_file("makefile", text);
        ASSERT_EQ(parse_makefile("makefile"), 0);
    }

    static void file_at(const std::string& path, int day, int second = 0) {
        add_file(path, "", fake::date_of(1995, 6, day), fake::time_of(12, 0, second));
    }

    // The tails of the programs started, in order.
    static std::string ran() {
        std::string all;
        for (const fake::Launch& l : fake::launches) all += "[" + l.tail + "]";
        return all;
    }
};

// The part of a stamp below DOS's two seconds decides between stamps of one two-second step,
// and only there.
TEST_F(EngineTest, StampsDecideWhatIsOutOfDate) {
    struct Case {
        int target_day, target_second;
        uint32_t target_fine;
        int dependent_day, dependent_second;
        uint32_t dependent_fine;
        int status;
    } cases[] = {
        {2, 0, 0, 1, 0, 0, 0},            // target newer
        {1, 0, 0, 2, 0, 0, 1},            // dependent newer
        {1, 4, 0, 1, 4, 0, 1},            // equal stamps count as out of date
        {1, 6, 0, 1, 4, 0, 0},            // a step later
        {1, 2, 0, 1, 4, 0, 1},            // a step earlier
        {1, 4, 1, 1, 4, 0, 0},            // a tick later
        {1, 4, 0, 1, 4, 1, 1},            // a tick earlier
        {1, 4, 7, 1, 4, 7, 1},            // equal to the tick
        {1, 6, 0, 1, 4, 1999999999, 0},   // the next step, earlier in its own
        {1, 4, 1999999999, 1, 6, 0, 1},   // the step before, however late in it
        {2, 0, 0, 1, 58, 1999999999, 0},  // the next day
    };
    for (const Case& c : cases) {
        fake::reset();
        SetUp();
        makefile("t.exe : d.c\n\trun t\n");
        file_at("T.EXE", c.target_day, c.target_second);
        fake::directory.back().fine_time = c.target_fine;
        file_at("D.C", c.dependent_day, c.dependent_second);
        fake::directory.back().fine_time = c.dependent_fine;
        EXPECT_EQ(make_target("t.exe"), c.status);
        EXPECT_EQ(ran(), c.status ? "[t]" : "");
    }
}

// Whole evaluations: each makefile with its files (name and day), the target made, its
// status and the tails of the programs started.
TEST_F(EngineTest, EvaluationsOfSmallProjects) {
    struct Case {
        const char* rule;  // what the case shows
        std::string makefile;
        std::vector<std::pair<std::string, int>> files;
        const char* target;
        int status;
        std::string ran;
    } cases[] = {
        {"a missing target file is older than any dependent",
         "t.exe : d.c\n\trun t\n",
         {{"D.C", 1}},
         "t.exe",
         1,
         "[t]"},
        {"commands without dependents run at every evaluation",
         "all : a b\na : shared\nb : shared\nshared :\n\trun s\n",
         {{"ALL", 9}, {"A", 9}, {"B", 9}},
         "all",
         1,
         "[s][s]"},
        {"dependents are made depth first, in order",
         "all : x y\n\trun all\nx : a.c\n\trun x\ny : x\n\trun y\n",
         {{"A.C", 1}},
         "ALL",
         1,
         "[x][x][y][all]"},
        {"two rule lines for one target are both evaluated",
         "t : a\n\trun one\nt : b\n\trun two\n",
         {{"T", 5}, {"A", 1}, {"B", 9}},
         "t",
         1,
         "[two]"},
        {"a found dependent takes the upper-case name with its prefix",
         "t : src\\main.c\n\trun t\nSRC\\MAIN.C : gen.y\n\trun gen\n",
         {{"T", 5}, {"src\\main.c", 1}, {"GEN.Y", 9}},
         "t",
         1,
         "[gen][t]"},
        {"a drive and a folder both stay in the prefix, upper-cased",
         "t : c:src\\main.c c:gen.y\n\trun t\nC:SRC\\MAIN.C :\n\trun main\nC:GEN.Y : ; run gen\n",
         {{"T", 5}, {"c:src\\main.c", 1}, {"c:gen.y", 1}},
         "t",
         1,
         "[main][gen][t]"},
        {"a colon after anything but a drive letter at the start is part of the name",
         "t : 1:foo a:b:c\n\trun t\n1:FOO : gen.y\n\trun one\nA:B:C : gen.y\n\trun abc\n",
         {{"T", 5}, {"1:foo", 1}, {"a:b:c", 1}, {"GEN.Y", 9}},
         "t",
         1,
         "[one][abc][t]"},
        {"a target without commands reports its dependents", "t : a\n", {{"T", 1}, {"A", 5}}, "t", 1, ""},
    };
    for (const Case& c : cases) {
        fake::reset();
        SetUp();
        makefile(c.makefile);
        for (const auto& [name, day] : c.files) file_at(name, day);
        EXPECT_EQ(make_target(c.target), c.status) << c.rule;
        EXPECT_EQ(ran(), c.ran) << c.rule;
    }
}

TEST_F(EngineTest, SlashAlsoEndsTheDirectoryPrefix) {
    makefile("t : src/main.c\n\trun t\nSRC/MAIN.C : gen.y\n\trun gen\n");
    file_at("T", 5);
    file_at("src\\main.c", 3);
    file_at("GEN.Y", 1);
    EXPECT_EQ(make_target("t"), 0);
    // Nothing outside changes a file while a run lasts: a change comes before another run.
    fake::directory.back().date = fake::date_of(1995, 6, 9);
    forget_judgements();
    EXPECT_EQ(make_target("t"), 1);
    EXPECT_EQ(ran(), "[gen][t]");
}

TEST_F(EngineTest, ExistingFileWithoutRuleNeedsNothing) {
    file_at("PLAIN.TXT", 1);
    EXPECT_EQ(make_target("plain.txt"), 0);
    file_at("A1.OBJ", 1);
    EXPECT_EQ(make_target("a?.obj"), 0);  // a name from the command line is a pattern
}

TEST_F(EngineTest, Halts) {
    const std::string long_name = "L" + std::string(80, 'x');  // too long for the record
    struct Case {
        std::string makefile, target, message;
    } cases[] = {
        {"", "ghost", "Halting - Cannot make ghost\r\n"},
        {"t : *.c\n", "t", "Halting - Cannot make *.c\r\n"},
        {"t : a?.obj\n", "t", "Halting - Cannot make a?.obj\r\n"},
        {"t : x.c sub\\*.c\n", "t", "Halting - Cannot make sub\\*.c\r\n"},
        {"t : c:s?b\\x.c\n", "t", "Halting - Cannot make c:s?b\\x.c\r\n"},
        {"t : u\nu : t\n", "t", "Halting - A circular reference for t has been detected\r\n"},
        {"t : t\n", "T", "Halting - A circular reference for t has been detected\r\n"},
        {"t : missing\n\trun t\n", "t", "Halting - Cannot make missing\r\n"},
        // a file dated 0 stands for none: without a rule it cannot be made
        {"t : zero.c\n\trun t\n", "t", "Halting - Cannot make ZERO.C\r\n"},
        {"", std::string(80, 'n'), "Halting - The name " + std::string(80, 'n') + " is too long\r\n"},
        {"", "L*", "Halting - A file name is too long: " + long_name + "\r\n"},
    };
    for (const Case& c : cases) {
        fake::reset();
        SetUp();
        file_at("A1.OBJ", 1);
        file_at("X.C", 1);
        file_at("SUB\\A.C", 1);
        file_at("C:SUB\\X.C", 1);
        file_at(long_name, 1);
        add_file("ZERO.C");
        makefile(c.makefile);
        EXPECT_EQ(halt_code([&] { make_target(c.target.c_str()); }), 255) << c.makefile;
        EXPECT_EQ(fake::err, c.message) << c.makefile;
        EXPECT_EQ(ran(), "");
    }
}

TEST_F(EngineTest, CircularReferenceNamesTheFoundName) {
    makefile("t.c : a.c\nA.C : t.c\n");
    file_at("a.c", 1);
    file_at("t.c", 1);
    EXPECT_EQ(halt_code([] { make_target("t.c"); }), 255);
    EXPECT_EQ(fake::err, "Halting - A circular reference for T.C has been detected\r\n");
}

TEST_F(EngineTest, ProcessorLinesGoThroughComspec) {
    makefile("t :\n\tdir *.obj\n\trun x > out\n");
    EXPECT_EQ(make_target("t"), 1);
    ASSERT_EQ(fake::launches.size(), 2u);
    EXPECT_EQ(fake::launches[0].tail, "dir *.obj");
    EXPECT_EQ(fake::launches[1].tail, "run x > out");
}

}  // namespace
