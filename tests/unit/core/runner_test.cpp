// The command runner: the search path table, the bounded append, command location, the
// splitting of a command line and the command processor.
#include <string>
#include <vector>

#include "base/flags.h"
#include "core_fixture.h"
#include "reader/scanner.h"
#include "rules/records.h"
#include "runner/execute.h"
#include "runner/locate.h"
#include "runner/processor.h"
#include "runner/search_path.h"

namespace {

class RunnerTest : public CoreTest {
  protected:
    // Entry 0 is the empty prefix, which stands for the current directory. It is set here for the
    // tests that locate commands without calling set_path.
    void SetUp() override {
        CoreTest::SetUp();
        search_path_table[0] = "";
    }

    // The table as the run sequence builds it, from this PATH.
    static void set_path(const char* body) {
        search_path_table[0] = "";
        // The body must be in place before the build, which reads it and fills the table from
        // index 1, behind the empty entry 0.
        find_macro("PATH")->body = body;
        build_search_path(1);
    }

    // Command texts are writable, as the makefile's text block is.
    static CommandOutcome run(std::string text) { return run_command(text.data()); }
    static void run_processor(std::string text) { run_via_processor(text.data()); }

    // Reads up to the null pointer that ends the table. The brackets make empty entries visible:
    // "A;;B" gives "[][A][][B]".
    static std::string table() {
        std::string all;
        for (int i = 0; search_path_table[i]; ++i) all += std::string("[") + search_path_table[i] + "]";
        return all;
    }

    // The result of locate_command and the path it left.
    static std::string located(const char* word) {
        // The starting text shows whether locate_command wrote a path: it stays "untouched" for
        // built-in commands and for an empty word.
        char path[PATH_SIZE] = "untouched";
        Located result = locate_command(word, path);
        // Indexed by the Located value, so the names must stand in the order of that type's
        // values.
        const char* names[] = {"NOT_LOCATED", "PROGRAM_FILE", "FOR_PROCESSOR"};
        return std::string(names[result]) + " " + path;
    }
};

// The first "[]" of each result is entry 0. A leading or doubled separator adds an empty entry,
// while one at the end adds none: "C:\DOS;" gives one directory and ";" gives one empty entry.
TEST_F(RunnerTest, SearchPathSplitsPathIntoPrefixes) {
    struct Case {
        const char* path;
        std::string table;
    } cases[] = {
        {"", "[]"},
        {"C:\\DOS;C:\\BIN", "[][C:\\DOS][C:\\BIN]"},
        {"C:\\DOS;", "[][C:\\DOS]"},
        {";C:\\DOS", "[][][C:\\DOS]"},
        {"A;;B", "[][A][][B]"},
        {";", "[][]"},
        {"1;2;3;4;5;6;7;8;", "[][1][2][3][4][5][6][7][8]"},
        {"1;2;3;4;5;6;7;8;9;10", "[][1][2][3][4][5][6][7][8][9][10]"},
    };
    for (const Case& c : cases) {
        fake::reset();
        set_path(c.path);
        EXPECT_EQ(table(), c.table) << c.path;
    }
}

// The platform's own form of PATH (Linux's) splits at its separator: ";" is then a letter.
TEST_F(RunnerTest, SearchPathSplitsAtTheSeparatorOfItsForm) {
    struct Case {
        const char* path;
        std::string table;
    } cases[] = {
        {"/usr/bin:/bin", "[][/usr/bin][/bin]"},
        {"/a::b:", "[][/a][][b]"},
        {"/a;b:c", "[][/a;b][c]"},
        {"/1:2:3:4:5:6:7:8:9:10", "[][/1][2][3][4][5][6][7][8][9][10]"},
    };
    for (const Case& c : cases) {
        fake::reset();
        // The form holds the separator and then the character that joins a directory to a name. It
        // must be set before set_path, which splits by it.
        fake::path_form = {':', '/'};
        set_path(c.path);
        EXPECT_EQ(table(), c.table) << c.path;
    }
}

TEST_F(RunnerTest, SearchPathWithoutPathCreatesAnEmptyMacro) {
    // No PATH has been set, so the macro found below was made by the build itself.
    build_search_path(1);
    EXPECT_EQ(table(), "[]");
    ASSERT_NE(macro_list, nullptr);
    EXPECT_STREQ(macro_list->name, "PATH");
}

TEST_F(RunnerTest, CheckedAppendKeepsRoomForCountAndReturn) {
    char buffer[128] = "";
    std::string fits(126, 'a');
    EXPECT_TRUE(append_if_fits(buffer, 128, fits.c_str()));
    EXPECT_FALSE(append_if_fits(buffer, 128, "b"));
    EXPECT_EQ(std::string(buffer), fits);
    char small[4] = "ab";
    for (int capacity : {-1, 0, 1, 2, 3, 4}) EXPECT_FALSE(append_if_fits(small, capacity, "c")) << capacity;
    EXPECT_TRUE(append_if_fits(small, 4, ""));
    EXPECT_STREQ(small, "ab");
}

// Entry 0 comes first, so "tool" finds TOOL.EXE before the one in C:\BIN. Words found through the
// table come back in upper case, but a word with a directory keeps its spelling and gains a
// lower-case extension. C:\BIN\missing.exe has both directory and extension and is accepted though
// no such file was added. Built-in names are recognised without drive, directory or extension, as
// in "A:del" and "C:\DOS\MORE.COM".
TEST_F(RunnerTest, LocateFindsProgramsInSearchOrder) {
    // One directory ends in a backslash and one does not; both must join to the name with exactly
    // one.
    set_path("C:\\BIN;C:\\TOOLS\\");
    add_file("CC");  // no extension: passed over
    add_file("C:\\BIN\\CC.EXE");
    add_file("C:\\TOOLS\\LINK.COM");
    add_file("C:\\TOOLS\\RUN.BAT");
    add_file("C:\\BIN\\CC.C");
    add_file("TOOL.EXE");
    add_file("C:\\BIN\\TOOL.EXE");
    add_file("C:\\BIN\\DUAL.BAT");
    add_file("C:\\BIN\\DUAL.EXE");
    add_file("NOTES.TXT");
    struct Case {
        const char* word;
        std::string result;
    } cases[] = {
        {"cc", "PROGRAM_FILE C:\\BIN\\CC.EXE"},
        {"link", "PROGRAM_FILE C:\\TOOLS\\LINK.COM"},
        {"run", "FOR_PROCESSOR C:\\TOOLS\\RUN.BAT"},
        {"tool", "PROGRAM_FILE TOOL.EXE"},
        {"dual", "FOR_PROCESSOR C:\\BIN\\DUAL.BAT"},
        {"tool.exe", "PROGRAM_FILE TOOL.EXE"},
        {"C:\\TOOLS\\link", "PROGRAM_FILE C:\\TOOLS\\link.com"},
        {"C:\\BIN\\cc.exe", "PROGRAM_FILE C:\\BIN\\cc.exe"},
        {"C:\\BIN\\missing.exe", "PROGRAM_FILE C:\\BIN\\missing.exe"},
        {"C:\\TOOLS\\run.bat", "FOR_PROCESSOR C:\\TOOLS\\run.bat"},
        {"notes.txt", "FOR_PROCESSOR NOTES.TXT"},
        {"DIR", "FOR_PROCESSOR untouched"},
        {"dir", "FOR_PROCESSOR untouched"},
        {"Copy.exe", "FOR_PROCESSOR untouched"},
        {"A:del", "FOR_PROCESSOR untouched"},
        {"C:\\DOS\\MORE.COM", "FOR_PROCESSOR untouched"},
        {"", "NOT_LOCATED untouched"},
    };
    for (const Case& c : cases) EXPECT_EQ(located(c.word), c.result) << c.word;
}

// Where the system has programs without an extension, such a file is tried after the
// program extensions of each directory, and a PATH in the system's form joins with "/".
TEST_F(RunnerTest, LocateFindsPlainProgramsAfterTheExtensionsOfEachDirectory) {
    fake::path_form = {':', '/'};
    set_path("/usr/bin/:/bin:TOOLS");
    // The last field marks a file as a program. It is what makes "notes" pass over /usr/bin and
    // settle on /bin.
    fake::directory = {
        {"/usr/bin/cc", 0, 0, "", true},
        {"/usr/bin/LINK.EXE", 0, 0, "", false},
        {"/usr/bin/link", 0, 0, "", true},
        {"/usr/bin/notes", 0, 0, "", false},
        {"/bin/notes", 0, 0, "", true},
        {"/bin/RUN.EXE", 0, 0, "", false},
        {"run", 0, 0, "", true},
        {"/bin/make", 0, 0, "", true},
        {"TOOLS/MAKE.EXE", 0, 0, "", false},
        {"sub/gen", 0, 0, "", true},
        {"/bin/gen.sh", 0, 0, "", true},
    };
    struct Case {
        const char* word;
        std::string result;
    } cases[] = {
        {"cc", "PROGRAM_FILE /usr/bin/cc"},          // no second "/" after the entry's own
        {"link", "PROGRAM_FILE /usr/bin/LINK.EXE"},  // the extensions come first
        {"notes", "PROGRAM_FILE /bin/notes"},        // a file that is no program is passed over
        {"run", "PROGRAM_FILE run"},                 // the current directory first
        {"make", "PROGRAM_FILE /bin/make"},          // the first directory with a match decides
        {"Make", "PROGRAM_FILE /bin/Make"},          // the word's own spelling
        {"sub/gen", "PROGRAM_FILE sub/gen"},         // a word with a directory part
        {"SUB\\GEN", "PROGRAM_FILE SUB\\GEN"},
        {"gen.sh", "FOR_PROCESSOR /bin/GEN.SH"},  // an extension is no program's
        {"echo", "FOR_PROCESSOR untouched"},
    };
    for (const Case& c : cases) EXPECT_EQ(located(c.word), c.result) << c.word;
    // A word with a directory but no extension has to name an existing file, so this one halts.
    EXPECT_EQ(halt_code([] { located("sub/missing"); }), 255);
}

// The dots of ".." belong to the directory and must not pass for an extension, or ".exe" would not
// be tried. Either slash is accepted and comes back as the word wrote it.
TEST_F(RunnerTest, LocateKeepsTheDirectoryOfARelativeWord) {
    add_file("..\\TOOLS\\CC.EXE");
    EXPECT_EQ(located("..\\tools\\cc"), "PROGRAM_FILE ..\\tools\\cc.exe");
    EXPECT_EQ(located("../tools/cc"), "PROGRAM_FILE ../tools/cc.exe");
}

TEST_F(RunnerTest, LocateHaltsOnAnUnknownCommand) {
    EXPECT_EQ(halt_code([] { located("nothere"); }), 255);
    // The word is echoed to standard output before the halt writes its message to standard error.
    EXPECT_EQ(fake::out, "\r\nnothere\r\n");
    EXPECT_EQ(fake::err, "Halting - cannot locate the command\r\n");
}

TEST_F(RunnerTest, RunCommandSplitsWordAndTail) {
    add_file("CC.EXE");
    struct Case {
        std::string line, tail;
    } cases[] = {
        {"cc -c  foo.c  ", "-c  foo.c  "},
        {"  \tcc\t \ta.c", "a.c"},
        {"cc a,b ,c", "a,b ,c"},
        {"cc", ""},
        // a join of the makefile's lines leaves nothing; every other byte is the line's
        {"cc a" + std::string(1, COUNTED_MARK) + "b", "ab"},
        {"cc \xE3\x81\x82.c \x81", "\xE3\x81\x82.c \x81"},
    };
    for (const Case& c : cases) {
        fake::out.clear();
        fake::launches.clear();
        EXPECT_EQ(run(c.line), COMMAND_DONE) << c.line;
        ASSERT_EQ(fake::launches.size(), 1u);
        EXPECT_EQ(fake::launches[0].path, "CC.EXE");
        EXPECT_EQ(fake::launches[0].tail, c.tail);
        EXPECT_EQ(fake::out, "\r\nCC.EXE " + c.tail + "\r\n");
    }
}

// A word that begins with a double quote holds its blanks and names the program without
// its quotes; the tail stays as the line wrote it, and the echo shows the quotes.
TEST_F(RunnerTest, RunCommandTakesQuotedCommandWords) {
    set_path("BIN");
    add_file("C:\\MY TOOLS\\CC.EXE");
    add_file("BIN\\LINK.EXE");
    add_file("MY TOOLS\\LIB.COM");
    add_file("A B,C\\X.EXE");
    add_file("TAB\tDIR\\T.EXE");
    struct Case {
        const char* line;
        std::string path, tail;
    } cases[] = {
        {"\"C:\\My Tools\\cc.exe\" -c x.c", "C:\\My Tools\\cc.exe", "-c x.c"},
        {"\"link\" \"a b\"  c", "BIN\\LINK.EXE", "\"a b\"  c"},
        {"\"My Tools\\lib\"", "My Tools\\lib.com", ""},
        {"\"My Tools\"\\lib a", "My Tools\\lib.com", "a"},  // quotes around a part
        {"\"tab\tdir\\t\" x", "tab\tdir\\t.exe", "x"},
        {"\"a b,c\\x\" y", "a b,c\\x.exe", "y"},
        {"\"My Tools\\lib", "My Tools\\lib.com", ""},  // open to the end
    };
    for (const Case& c : cases) {
        fake::out.clear();
        fake::launches.clear();
        EXPECT_EQ(run(c.line), COMMAND_DONE) << c.line;
        ASSERT_EQ(fake::launches.size(), 1u) << c.line;
        EXPECT_EQ(fake::launches[0].path, c.path) << c.line;
        EXPECT_EQ(fake::launches[0].tail, c.tail) << c.line;
        EXPECT_EQ(fake::out, "\r\n\"" + c.path + "\" " + c.tail + "\r\n") << c.line;
    }
    // A quoted built-in name, or a line with redirection, goes to the processor unchanged.
    EXPECT_EQ(run("\"echo\" hi"), COMMAND_FOR_PROCESSOR);
    EXPECT_EQ(run("\"link\" x > \"out file\""), COMMAND_FOR_PROCESSOR);
    // A quoted word naming nothing is no empty line: it cannot be located, and is echoed as
    // written.
    const struct {
        const char* line;
        const char* echo;
    } nothing[] = {{"\"\" x", "\"\""}, {"\"", "\""}, {"\"\"\"\" y", "\"\"\"\""}};
    for (const auto& c : nothing) {
        fake::out.clear();
        fake::err.clear();
        EXPECT_EQ(halt_code([&] { run(c.line); }), 255) << c.line;
        EXPECT_EQ(fake::out, std::string("\r\n") + c.echo + "\r\n") << c.line;
        EXPECT_EQ(fake::err, "Halting - cannot locate the command\r\n") << c.line;
    }
    // The name without its quotes holds 79 characters at most (each run of text 79 as well).
    std::string name = std::string(30, 'd') + "\\" + std::string(20, 'n') + " " + std::string(27, 'n');
    add_file(name + ".EXE");
    EXPECT_EQ(run("\"" + name + "\" a"), COMMAND_DONE);
    fake::err.clear();
    EXPECT_EQ(halt_code([&] { run("\"" + name + "n\" a"); }), 255);
    EXPECT_EQ(fake::err, "Halting - The command line is too long\r\n");
}

TEST_F(RunnerTest, RunCommandHandsLinesToTheProcessor) {
    add_file("CC.EXE");
    add_file("PROG.EXE");
    // PROG.EXE and CC.EXE exist, so it is the ">" and the "|" that send these lines to the
    // processor, not a failed search.
    EXPECT_EQ(run("prog a.obj > out"), COMMAND_FOR_PROCESSOR);
    EXPECT_EQ(run("cc a | b"), COMMAND_FOR_PROCESSOR);
    EXPECT_EQ(run("echo hi"), COMMAND_FOR_PROCESSOR);
    EXPECT_EQ(run(""), COMMAND_EMPTY);
    EXPECT_EQ(run(" \t "), COMMAND_EMPTY);
    // run_command echoes nothing for lines it does not run itself; run_via_processor does that for
    // the lines it is given.
    EXPECT_EQ(fake::out, "");
    // With flag_s set, lines go to the processor before any search. An empty line is then no
    // longer COMMAND_EMPTY, and an unknown command no longer halts.
    flag_s = 1;
    EXPECT_EQ(run(""), COMMAND_FOR_PROCESSOR);
    EXPECT_EQ(run("nothere at all"), COMMAND_FOR_PROCESSOR);
    EXPECT_TRUE(fake::launches.empty());
}

// Where programs expect the shell to have expanded their arguments (Linux), a line holding
// what the shell reads otherwise than the split goes to the processor before its command
// word is looked for; what the shell reads as the split does is started directly.
TEST_F(RunnerTest, RunCommandHandsShellLinesToTheProcessor) {
    if (!SHELL_LINES) GTEST_SKIP() << "the platform's programs expand their own arguments";
    add_file("CC.EXE");
    for (const char* line :
         {"cc a*.c", "cc a?.c", "cc [ab].c", "cc $HOME", "cc `x`", "cc 'a  b'", "cc a;b,c ;", "cc a & b",
          "cc (a)", "cc {a,b}", "cc !a", "cc ~/a", "cc a\t~b", "cc \"$HOME\"", "cc \"`x`\"", "cc \"a\" *",
          "$CC x", "~/bin/cc x", "nothere *"}) {
        fake::out.clear();
        EXPECT_EQ(run(line), COMMAND_FOR_PROCESSOR) << line;
        EXPECT_EQ(fake::out, "") << line;
    }
    EXPECT_TRUE(fake::launches.empty());
    // Between double quotes the split keeps what sh would keep.
    for (const char* tail :
         {"a\\b", "a#b", "a~b", "x=1", "%a ^b c]", "\"a b\"", "a,b", "-o x.o", "\"a;b (c) *\"", "\"~/a\""}) {
        fake::launches.clear();
        EXPECT_EQ(run(std::string("cc ") + tail), COMMAND_DONE) << tail;
        EXPECT_EQ(fake::launches.at(0).tail, tail) << tail;
    }
    // A continuation's mark stands for no character: before "~" it keeps a word's start, and
    // inside a word it keeps the "~" within it.
    const std::string mark(1, static_cast<char>(COUNTED_MARK));
    EXPECT_EQ(run("cc a " + mark + "~b"), COMMAND_FOR_PROCESSOR);
    fake::launches.clear();
    EXPECT_EQ(run("cc a" + mark + "~b"), COMMAND_DONE);
    EXPECT_EQ(fake::launches.at(0).tail, "a~b");
}

TEST_F(RunnerTest, RunCommandTailLimitIs126) {
    add_file("CC.EXE");
    std::string tail(126, 'x');
    // The blanks cut the tail into runs of 40, 39 and 45 characters. Each is below the limit of 79
    // for one run, so only the total of 126 is under test.
    tail[40] = tail[80] = ' ';
    EXPECT_EQ(run(("cc " + tail).c_str()), COMMAND_DONE);
    EXPECT_EQ(fake::launches.at(0).tail, tail);
    fake::out.clear();
    std::string longer = tail + "y";
    EXPECT_EQ(halt_code([&] { run(("cc " + longer).c_str()); }), 255);
    // The piece that did not fit is left out of the echo; the pieces before it stay.
    EXPECT_EQ(fake::out, "\r\nCC.EXE " + tail.substr(0, 81) + "\r\n");
    EXPECT_EQ(fake::err, "Halting - The command line is too long\r\n");
    // The count is still that of the first line: the line that was too long halted before its
    // launch.
    EXPECT_EQ(fake::launches.size(), 1u);
}

TEST_F(RunnerTest, RunCommandJudgesTheStatus) {
    add_file("CC.EXE");
    // The results are used up in order, one for each launch.
    fake::launch_results = {3};
    EXPECT_EQ(halt_code([] { run("cc"); }), 255);
    EXPECT_EQ(fake::err, "\r\nHalting - Command executed failed 3\r\n");

    // A code is reported as the unsigned number it is; -1 as 4294967295, not as a refusal.
    fake::err.clear();
    fake::launch_results = {0xFFFFFFFF};
    EXPECT_EQ(halt_code([] { run("cc"); }), 255);
    EXPECT_EQ(fake::err, "\r\nHalting - Command executed failed 4294967295\r\n");

    fake::err.clear();
    flag_i = 1;
    // With flag_i set, codes other than zero are passed over, even one too large for a byte. A
    // program that did not start has no code to pass over, so the third run still halts.
    fake::launch_results = {0x103, 0xFFFFFFFF, fake::NOT_STARTED};
    EXPECT_EQ(run("cc"), COMMAND_DONE);
    EXPECT_EQ(run("cc"), COMMAND_DONE);
    EXPECT_EQ(halt_code([] { run("cc"); }), 255);
    EXPECT_EQ(fake::err, "\r\nHalting - The command could not be executed\r\n");
}

TEST_F(RunnerTest, RunCommandUnderNOnlyEchoes) {
    add_file("CC.EXE");
    flag_n = 1;
    EXPECT_EQ(run("cc a"), COMMAND_DONE);
    EXPECT_TRUE(fake::launches.empty());
    EXPECT_EQ(fake::out, "\r\nCC.EXE a\r\n");
    // The command is located even when it will not be launched, so an unknown one halts under
    // flag_n too.
    EXPECT_EQ(halt_code([] { run("missing a"); }), 255);
}

TEST_F(RunnerTest, RunCommandHaltsOnAWordLongerThanItsBuffer) {
    std::string word = std::string(60, 'a') + "," + std::string(60, 'b');
    EXPECT_EQ(halt_code([&] { run(word.c_str()); }), 255);
    EXPECT_EQ(fake::err, "Halting - The command line is too long\r\n");
}

// The line is handed over uncut, with its doubled and trailing blanks, and the echo shows it the
// same way. An empty line is launched as well, and its echo is just the two line ends.
TEST_F(RunnerTest, ProcessorGetsTheWholeLine) {
    find_macro("COMSPEC")->body = "C:\\COMMAND.COM";
    run_processor("echo  a  b  ");
    run_processor("");
    ASSERT_EQ(fake::launches.size(), 2u);
    EXPECT_TRUE(fake::launches[0].processor);
    EXPECT_EQ(fake::launches[0].path, "C:\\COMMAND.COM");
    EXPECT_EQ(fake::launches[0].tail, "echo  a  b  ");
    EXPECT_EQ(fake::launches[1].tail, "");
    EXPECT_EQ(fake::out, "\r\necho  a  b  \r\n\r\n\r\n");
}

TEST_F(RunnerTest, ProcessorLineLimitIs123) {
    find_macro("COMSPEC")->body = "C:\\COMMAND.COM";
    // "echo " and 118 letters make the 123 characters that still fit. The blank at index 60 splits
    // the letters into runs of 55 and 62, so no run reaches its own limit of 79.
    std::string line = "echo " + std::string(118, 'x');
    line[60] = ' ';
    run_processor(line.c_str());
    EXPECT_EQ(fake::launches.at(0).tail, line);
    fake::out.clear();
    EXPECT_EQ(halt_code([&] { run_processor((line + "y").c_str()); }), 255);
    // The last run, now 63 characters with the "y", is left out of the echo, which ends with the
    // blank at index 60.
    EXPECT_EQ(fake::out, "\r\n" + line.substr(0, 61) + "\r\n");
    EXPECT_EQ(fake::err, "Halting - The command line is too long\r\n");
}

TEST_F(RunnerTest, ProcessorFailures) {
    // No COMSPEC is set, which is noticed only after the line has been echoed.
    EXPECT_EQ(halt_code([] { run_processor("dir"); }), 255);
    EXPECT_EQ(fake::out, "\r\ndir\r\n");
    EXPECT_EQ(fake::err, "Halting - System command processor not found\r\n");

    fake::reset();
    flag_n = 1;
    // Under flag_n the missing COMSPEC does not matter: the line is echoed and nothing is launched
    // or halted.
    run_processor("dir");
    EXPECT_TRUE(fake::launches.empty());
    EXPECT_EQ(fake::out, "\r\ndir\r\n");

    fake::reset();
    find_macro("COMSPEC")->body = "sh";
    // One result for each of the four runs below. A processor that did not start is reported as
    // not found, while one that ran and returned 2 has failed with 2. 0x80004005 must print
    // unsigned, as 2147500037, and the last 2 is passed over because flag_i is set by then.
    fake::launch_results = {fake::NOT_STARTED, 2, 0x80004005, 2};
    EXPECT_EQ(halt_code([] { run_processor("dir"); }), 255);
    EXPECT_EQ(fake::err, "Halting - System command processor not found\r\n");
    fake::err.clear();
    EXPECT_EQ(halt_code([] { run_processor("dir"); }), 255);
    EXPECT_EQ(fake::err, "\r\nHalting - Command executed failed 2\r\n");
    fake::err.clear();
    EXPECT_EQ(halt_code([] { run_processor("dir"); }), 255);
    EXPECT_EQ(fake::err, "\r\nHalting - Command executed failed 2147500037\r\n");
    flag_i = 1;
    // Cleared so that the count below is that of the last run alone.
    fake::launches.clear();
    run_processor("dir");
    EXPECT_EQ(fake::launches.size(), 1u);
}

}  // namespace
