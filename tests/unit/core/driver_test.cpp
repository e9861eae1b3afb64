// The run sequence and the options, through the whole core with a fake platform.
#include <string>
#include <vector>

#include "core_fixture.h"
#include "driver/driver.h"
#include "platform/traits.h"

namespace {

const std::string banner = VEXIL_BANNER "\r\n";

class DriverTest : public CoreTest {
  protected:
    // Runs the core with these arguments; returns its exit code.
    static int run(std::vector<std::string> args) {
        // Goes in first as the program name, so each test lists just its own arguments. Inserting
        // may move the strings, so the pointers below are taken only afterwards.
        args.insert(args.begin(), "vexil");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        int code = -1;
        int halted = halt_code([&] { code = vexil_main(static_cast<int>(argv.size()), argv.data()); });
        // halt_code gives -1 when vexil_main returned by itself, and then code holds its result;
        // after a halt code was never assigned, so the halt's own number is returned.
        return halted == -1 ? code : halted;
    }
};

TEST_F(DriverTest, InvalidOptionsHaltAfterTheBanner) {
    for (const char* option : {"-x", "-", "-nd", "--", "-dd"}) {
        // SetUp runs once per test, not once per loop pass, so without this the output of one
        // option would still be there when the next is compared.
        fake::reset();
        EXPECT_EQ(run({option}), 255);
        EXPECT_EQ(fake::out, banner);
        EXPECT_EQ(fake::err, std::string("Halting - invalid option: ") + option + "\r\n");
    }
}

TEST_F(DriverTest, MakefileOptionNeedsAName) {
    // In the second case -n follows -f but is not taken as its file name, so the name still counts
    // as missing.
    for (std::vector<std::string> args : {std::vector<std::string>{"-f"}, {"-f", "-n"}}) {
        fake::reset();
        EXPECT_EQ(run(args), 255);
        EXPECT_EQ(fake::err, "Halting - filename for -f option missing\r\n");
    }
}

TEST_F(DriverTest, MakefileOptionTakesTheNextNonOption) {
    struct Case {
        std::vector<std::string> args;
        // Each makefile names a different target, so the reported name shows which one was read:
        // with -f a -f b the last wins, and a, which does not exist, does no harm. A default
        // target is reported in upper case, a requested one as it was typed.
        std::string up_to_date;
    } cases[] = {
        {{"-f", "-n", "mk"}, "FROMMK  Already up to date\r\n"},
        {{"-f", "a", "-f", "b"}, "FROMB  Already up to date\r\n"},
        {{"-f", "-f", "mk"}, "FROMMK  Already up to date\r\n"},
        {{"-f", "a=b", "CC=x"}, "FROMEQ  Already up to date\r\n"},
        {{"-f", "mk", "frommk", "FromMk"}, "frommk  Already up to date\r\nFromMk  Already up to date\r\n"},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::directory.clear();
        add_file("mk", "frommk : dep\n");
        add_file("b", "fromb : dep\n");
        add_file("a=b", "fromeq : dep\n");
        // Stamped 9, 9 against 1, 1 for DEP, so every target is newer than what it depends on and
        // nothing has to run.
        for (const char* name : {"FROMMK", "FROMB", "FROMEQ"}) add_file(name, "", 9, 9);
        add_file("DEP", "", 1, 1);
        EXPECT_EQ(run(c.args), 0);
        EXPECT_EQ(fake::err, c.up_to_date);
    }
}

TEST_F(DriverTest, EmptyMakefileWithoutTargetHalts) {
    add_file("makefile", "");
    EXPECT_EQ(run({}), 255);
    EXPECT_EQ(fake::err,
              "Halting - The user did not specify a target and the\r\n"
              "    makefile did not contain a target\r\n");
}

TEST_F(DriverTest, SyntaxErrorsHaltBeforeAnythingIsMade) {
    // With no blank before it the colon stays part of the first word, so a is the second symbol;
    // the other makefiles here write "name : dep".
    add_file("makefile", "all: a\n\trun\n");
    EXPECT_EQ(run({}), 255);
    EXPECT_EQ(fake::err,
              "Syntax error - target terminator (:) not second symbol on line 1\r\n"
              "Halting - Makefile contains syntax errors\r\n");
}

TEST_F(DriverTest, DiagnosticsListTheSearchPath) {
    // The empty piece between the two semicolons keeps its place as part 2, and part 0 is an empty
    // entry put ahead of those from PATH.
    fake::environment = {"PATH=A;;B", "COMSPEC=C:\\COMMAND.COM"};
    add_file("makefile", "");
    add_file("T", "", 1, 1);
    EXPECT_EQ(run({"-d", "t"}), 0);
    EXPECT_EQ(fake::out, banner +
                             "state = S_TARGET  event =   on line 1\r\n"
                             "macro name = PATH body = A;;B\r\n"
                             "macro name = COMSPEC body = C:\\COMMAND.COM\r\n"
                             "PATH part 0 = \r\n"
                             "PATH part 1 = A\r\n"
                             "PATH part 2 = \r\n"
                             "PATH part 3 = B\r\n");
}

// A halt cuts an evaluation short with its nesting still counted; the core reset between
// runs starts each at depth 0, so a missing target is reported alike however many runs, more
// than the depth limit, came before it in one process.
TEST_F(DriverTest, EveryRunStartsFromAResetCore) {
    for (int run_number = 0; run_number < MAX_MAKE_DEPTH + 5; ++run_number) {
        fake::reset();
        add_file("makefile", "");
        ASSERT_EQ(run({"-n", "ghost"}), 255) << run_number;
        ASSERT_EQ(fake::err, "Halting - Cannot make ghost\r\n") << run_number;
    }
}

}  // namespace
