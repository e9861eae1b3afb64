// Target evaluation against a fake directory with chosen stamps.
#include <string>

#include "core_fixture.h"
#include "base/flags.h"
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

TEST_F(EngineTest, StampsDecideWhatIsOutOfDate) {
    struct Case {
        int target_day, target_second, dependent_day, dependent_second;
        int status;
    } cases[] = {
        {2, 0, 1, 0, 0},  // target newer
        {1, 0, 2, 0, 1},  // dependent newer
        {1, 4, 1, 4, 1},  // equal stamps count as out of date
        {1, 6, 1, 4, 0},
        {1, 2, 1, 4, 1},
    };
    for (const Case& c : cases) {
        fake::reset();
        SetUp();
        makefile("t.exe : d.c\n\trun t\n");
        file_at("T.EXE", c.target_day, c.target_second);
        file_at("D.C", c.dependent_day, c.dependent_second);
        EXPECT_EQ(make_target("t.exe"), c.status);
        EXPECT_EQ(ran(), c.status ? "[t]" : "");
    }
}

TEST_F(EngineTest, MissingTargetFileIsOlderThanAnyDependent) {
    makefile("t.exe : d.c\n\trun t\n");
    file_at("D.C", 1);
    EXPECT_EQ(make_target("t.exe"), 1);
    EXPECT_EQ(ran(), "[t]");
}

TEST_F(EngineTest, CommandsWithoutDependentsRunAtEveryEvaluation) {
    makefile("all : a b\na : shared\nb : shared\nshared :\n\trun s\n");
    file_at("ALL", 9);
    file_at("A", 9);
    file_at("B", 9);
    EXPECT_EQ(make_target("all"), 1);
    EXPECT_EQ(ran(), "[s][s]");
}

TEST_F(EngineTest, DependentsAreMadeDepthFirstInOrder) {
    makefile("all : x y\n\trun all\nx : a.c\n\trun x\ny : x\n\trun y\n");
    file_at("A.C", 1);
    EXPECT_EQ(make_target("ALL"), 1);
    EXPECT_EQ(ran(), "[x][x][y][all]");
}

TEST_F(EngineTest, TwoRuleLinesForOneTargetBothRun) {
    makefile("t : a\n\trun one\nt : b\n\trun two\n");
    file_at("T", 5);
    file_at("A", 1);
    file_at("B", 9);
    EXPECT_EQ(make_target("t"), 1);
    EXPECT_EQ(ran(), "[two]");
}

TEST_F(EngineTest, FoundDependentsTakeTheUpperCaseNameWithTheirPrefix) {
    makefile("t : src\\main.c\n\trun t\nSRC\\MAIN.C : gen.y\n\trun gen\n");
    file_at("T", 5);
    file_at("src\\main.c", 1);
    file_at("GEN.Y", 9);
    EXPECT_EQ(make_target("t"), 1);
    EXPECT_EQ(ran(), "[gen][t]");
}

TEST_F(EngineTest, SlashAlsoEndsTheDirectoryPrefix) {
    makefile("t : src/main.c\n\trun t\nSRC/MAIN.C : gen.y\n\trun gen\n");
    file_at("T", 5);
    file_at("src\\main.c", 3);
    file_at("GEN.Y", 1);
    EXPECT_EQ(make_target("t"), 0);
    fake::directory.back().date = fake::date_of(1995, 6, 9);
    EXPECT_EQ(make_target("t"), 1);
    EXPECT_EQ(ran(), "[gen][t]");
}

TEST_F(EngineTest, TargetWithoutCommandsReportsItsDependents) {
    makefile("t : a\n");
    file_at("T", 1);
    file_at("A", 5);
    EXPECT_EQ(make_target("t"), 1);
    EXPECT_EQ(ran(), "");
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
        {"t : u\nu : t\n", "t", "Halting - A circular reference for t has been detected\r\n"},
        {"t : t\n", "T", "Halting - A circular reference for t has been detected\r\n"},
        {"t : missing\n\trun t\n", "t", "Halting - Cannot make missing\r\n"},
        {"", std::string(80, 'n'), "Halting - The name " + std::string(80, 'n') + " is too long\r\n"},
        {"", "L*", "Halting - A file name is too long: " + long_name + "\r\n"},
    };
    for (const Case& c : cases) {
        fake::reset();
        SetUp();
        file_at("A1.OBJ", 1);
        file_at("X.C", 1);
        file_at(long_name, 1);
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
