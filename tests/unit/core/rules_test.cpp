// The rule database and the environment import.
#include <string>

#include "core_fixture.h"
#include "rules/environment.h"
#include "rules/records.h"

namespace {

class RulesTest : public CoreTest {
  protected:
    // Joins the macros in list order as "name=body;", so that one comparison checks names, bodies,
    // order and the absence of extras.
    static std::string macros() {
        std::string all;
        for (MacroEntry* m = macro_list; m; m = m->next)
            all += std::string(m->name) + "=" + m->body.get() + ";";
        return all;
    }
};

TEST_F(RulesTest, FindMacroCreatesOnceAndIsCaseSensitive) {
    MacroEntry* path = find_macro("PATH");
    EXPECT_STREQ(path->body, "");
    EXPECT_EQ(find_macro("PATH"), path);
    EXPECT_NE(find_macro("path"), path);
    EXPECT_EQ(macros(), "PATH=;path=;");
}

TEST_F(RulesTest, TargetsAreUpperCasedAndNeverMerged) {
    char first[] = "main.exe";
    // The byte \xe9 must come through the upper-casing unchanged.
    char second[] = "Main.EXE\xe9";
    TargetEntry* a = add_target(first);
    TargetEntry* b = add_target(second);
    EXPECT_STREQ(a->name, "MAIN.EXE");
    EXPECT_STREQ(b->name, "MAIN.EXE\xe9");
    EXPECT_EQ(target_list, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(a->dependents, nullptr);
    EXPECT_EQ(a->commands, nullptr);
}

// Names are compared with their case, so "a.obj" and "A.OBJ" are two dependents and only the
// second "a.obj" gets a null pointer. The same command added twice stays twice.
TEST_F(RulesTest, DependentsRefuseExactDuplicatesAndCommandsDoNot) {
    char name[] = "x";
    TargetEntry* t = add_target(name);
    EXPECT_NE(add_dependent(t, "a.obj"), nullptr);
    EXPECT_NE(add_dependent(t, "A.OBJ"), nullptr);
    EXPECT_EQ(add_dependent(t, "a.obj"), nullptr);
    char command[] = "cc";
    add_command(t, command);
    add_command(t, command);
    EXPECT_STREQ(t->dependents->next->name, "A.OBJ");
    EXPECT_EQ(t->dependents->next->next, nullptr);
    ASSERT_NE(t->commands->next, nullptr);
    EXPECT_EQ(t->commands->next->next, nullptr);
}

TEST_F(RulesTest, AllocationFailureHaltsWithTheMakefileMessage) {
    fake::heap_left = 0;
    EXPECT_EQ(halt_code([] { save_string("x"); }), 255);
    EXPECT_EQ(fake::err, "Halting - Out of memory,  makefile too large\r\n");
}

TEST_F(RulesTest, EnvironmentBecomesMacrosInOrder) {
    // The first "=" splits an entry: "A=B=C" gives A the body "B=C", and "=lead" gives an empty
    // name the body "lead". "NOEQUALS" makes no macro, and "B=2" replaces the body of B without
    // moving it.
    fake::environment = {"B=1", "A=B=C", "EMPTY=", "=lead", "NOEQUALS", "B=2", "path=x"};
    EXPECT_TRUE(import_environment());
    EXPECT_EQ(macros(), "B=2;A=B=C;EMPTY=;=lead;path=x;");
}

// More names than the macro index has buckets, every tenth one given again later: one
// macro per name, at its first place, with its last value.
TEST_F(RulesTest, LargeEnvironmentKeepsFirstPlacesAndLastValues) {
    const int names = 100000;
    std::string expected;
    for (int i = 0; i < names; ++i) {
        fake::environment.push_back("V" + std::to_string(i) + "=first");
        // At i = 9 this gives V0 again, after V9; at the last i, 99999, it gives V99990. So the
        // names whose number ends in 0 are expected with "again".
        if (i % 10 == 9) fake::environment.push_back("V" + std::to_string(i - 9) + "=again");
        expected += "V" + std::to_string(i) + (i % 10 ? "=first;" : "=again;");
    }
    EXPECT_TRUE(import_environment());
    EXPECT_EQ(macros(), expected);
    EXPECT_STREQ(find_macro("V99990")->body, "again");
    MacroEntry* path = find_macro("PATH");  // a new name after them all is found again
    EXPECT_EQ(find_macro("PATH"), path);
    EXPECT_EQ(macros(), expected + "PATH=;");
}

TEST_F(RulesTest, EnvironmentImportReportsExhaustion) {
    fake::environment = {"A=1"};
    fake::heap_left = 2;
    // Exhaustion during the import comes back as false, whereas save_string halts.
    EXPECT_FALSE(import_environment());
}

}  // namespace
