// Program launch: path resolution, the tail split into arguments, the launch status of every
// kind of end, the command processor, and the signal dispositions around a child.
#include "platform/launch.h"

#include <unistd.h>

#include <signal.h>

#include <cstdlib>

#include "launch_result.h"
#include "os/host/jobs/jobs.h"
#include "platform/lookup.h"
#include "temp_tree.h"

namespace {

// Scripts are written and launched by relative names, so each test runs inside its own temporary
// tree and children leave their output files there.
class LaunchTest : public TempTree {
  protected:
    // The mode and the first line are both needed for a launch to succeed: ProgramsThatCannotStart
    // has a file lacking each, and both are refused.
    void write_script(const std::string& path, const std::string& body) {
        write_file(path, "#!/bin/sh\n" + body + "\n", 0755);
    }
};

// An exit code comes back unchanged, 0 to 255. Death by a signal gives 0x200 plus its number, or
// 0x100 plus it for SIGINT, so neither can pass for an exit code: SIGTERM, 15, gives 0x20F, and
// SIGINT, 2, gives 0x102.
TEST_F(LaunchTest, ExitCodesAndSignals) {
    write_script("ok.exe", "exit 0");
    write_script("three.exe", "exit 3");
    write_script("max.exe", "exit 255");
    // $$ is the script's own shell, so the launched process itself dies of the signal.
    write_script("term.exe", "kill -TERM $$");
    write_script("int.exe", "kill -INT $$");
    write_script("quit.exe", "kill -QUIT $$");
    EXPECT_EQ(launch_result(launch_program("ok.exe", "")), 0);
    EXPECT_EQ(launch_result(launch_program("three.exe", "")), 3);
    EXPECT_EQ(launch_result(launch_program("max.exe", "")), 255);
    EXPECT_EQ(launch_result(launch_program("term.exe", "")), 0x200 + SIGTERM);
    EXPECT_EQ(launch_result(launch_program("int.exe", "")), 0x100 + SIGINT);
    EXPECT_EQ(launch_result(launch_program("quit.exe", "")), 0x200 + SIGQUIT);
}

TEST_F(LaunchTest, ProgramsThatCannotStart) {
    write_file("plain.exe", "#!/bin/sh\nexit 0\n", 0644);  // not executable
    write_file("plainscript.exe", "exit 0\n", 0644);       // no "#!" and not executable
    write_script("dangle.exe", "exit 0");
    write_file("badinterp.exe", "#!/no/such/shell\n", 0755);
    make_dir("dir.exe");
    make_dir("Tools");
    for (const char* path : {"missing.exe", "plain.exe", "plainscript.exe", "badinterp.exe", "dir.exe",
                             "tools", "nosuch\\dangle.exe", "", "dangle.exe\\"})
        EXPECT_EQ(launch_result(launch_program(path, "")), -1) << path;
}

// A file the kernel refuses as no program image runs as a script of /bin/sh, as execvp has
// it: with its path as $0 and the tail's arguments; an empty one does nothing and succeeds.
TEST_F(LaunchTest, ScriptsWithoutAnInterpreterLineRunInTheShell) {
    make_dir("Gen");
    write_file("Gen/Script", "printf '%s|%s|%s' \"$0\" \"$#\" \"$1\" > out.txt\nexit 3\n", 0755);
    write_file("empty.exe", "", 0755);
    EXPECT_EQ(launch_result(launch_program("GEN\\SCRIPT", "\"a b\" c")), 3);
    EXPECT_EQ(read_file("out.txt"), "Gen/Script|2|a b");
    EXPECT_EQ(launch_result(launch_program("empty.exe", "x")), 0);
}

// A program found by a lookup (and cached) that vanishes before its launch is a refusal,
// not a crash or a launch of something else.
TEST_F(LaunchTest, ProgramDeletedAfterItsLookup) {
    write_script("gone.exe", "exit 0");
    FindRecord record;
    ASSERT_EQ(find_first_entry(&record, "GONE.???"), 1);
    // Unlinked directly, behind the lookup's back, so what the lookup found is stale at the
    // launch.
    ASSERT_EQ(unlink((root + "/gone.exe").c_str()), 0);
    EXPECT_EQ(launch_result(launch_program(record.name, "")), -1);
}

TEST_F(LaunchTest, PathIsResolvedLikeEveryOther) {
    make_dir("Tools");
    // The unusual code 7 shows that this script ran, whichever spelling reached it.
    write_script("Tools/Prog.Exe", "exit 7");
    EXPECT_EQ(launch_result(launch_program("TOOLS\\PROG.EXE", "")), 7);
    EXPECT_EQ(launch_result(launch_program("c:tools/prog.exe", "")), 7);
    std::string dos = root;
    for (char& c : dos)
        if (c == '/') c = '\\';
    EXPECT_EQ(launch_result(launch_program(("C:" + dos + "\\tools\\PROG.exe").c_str(), "")), 7);
}

TEST_F(LaunchTest, TailIsSplitLikeADosRuntime) {
    // Brackets make empty arguments and inner blanks visible. The redirection empties args.txt
    // even when there are no arguments, so nothing is left over from the row before.
    write_script("args.exe", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > args.txt");
    const struct {
        const char* tail;
        const char* args;
    } cases[] = {
        {"", ""},
        {"a.c", "[a.c]"},
        {"a.c b.c", "[a.c][b.c]"},
        {"  a \t\tb  ", "[a][b]"},
        {"\"x y\" z", "[x y][z]"},
        {"a\"b c\"d", "[ab cd]"},
        {"\"\"", "[]"},
        {"a \"\" b", "[a][][b]"},
        {"\"open to the end", "[open to the end]"},
        {"-o x;y,z", "[-o][x;y,z]"},
        {"\\ \\\\ $HOME *", "[\\][\\\\][$HOME][*]"},  // no shell, no escapes
    };
    for (const auto& c : cases) {
        // A failed launch must stop the test here, or the args.txt of an earlier row would be
        // compared.
        ASSERT_EQ(launch_result(launch_program("ARGS.EXE", c.tail)), 0) << c.tail;
        EXPECT_EQ(read_file("args.txt"), c.args) << c.tail;
    }
}

TEST_F(LaunchTest, ChildGetsTheStartingEnvironment) {
    setenv("VEXIL_LAUNCH_TEST", "seen", 1);
    write_script("env.exe", "printf '%s' \"$VEXIL_LAUNCH_TEST\" > env.txt");
    EXPECT_EQ(launch_result(launch_program("env.exe", "")), 0);
    EXPECT_EQ(read_file("env.txt"), "seen");
    unsetenv("VEXIL_LAUNCH_TEST");
}

TEST_F(LaunchTest, ProcessorRunsTheLineAfterItsOptions) {
    EXPECT_EQ(launch_result(launch_processor("/bin/sh", "exit 5")), 5);
    EXPECT_EQ(launch_result(launch_processor("C:\\BIN\\SH", "echo one  two > out.txt")), 0);
    EXPECT_EQ(read_file("out.txt"), "one two\n");
    EXPECT_EQ(launch_result(launch_processor("/bin/sh", "kill -TERM $$")), 0x200 + SIGTERM);
    write_script("shell.exe", "printf '[%s]' \"$@\" > shell.txt");
    EXPECT_EQ(launch_result(launch_processor("shell.exe", "a  \"b c\"; d")), 0);
    EXPECT_EQ(read_file("shell.txt"), "[-c][--][a  \"b c\"; d]");  // the line is one argument, unchanged
    // A line that begins with "-" is a command, not the shell's options.
    EXPECT_EQ(launch_result(launch_processor("/bin/sh", "-x 2>/dev/null; exit 4")), 4);
    EXPECT_EQ(launch_result(launch_processor("/no/such/sh", "exit 0")), -1);
    // Without COMSPEC the host has its shell, as DOS has COMMAND.COM.
    EXPECT_EQ(launch_result(launch_processor("", "test \"$0\" = /bin/sh && exit 6")), 6);
}

// Does nothing; its address is what the test below compares.
void note_signal(int) {}

TEST_F(LaunchTest, DispositionsAroundAChild) {
    // Started with SIGQUIT ignored, VEXIL leaves it ignored, in itself and in a child; SIGPIPE,
    // which VEXIL ignores for its own sake, and SIGINT, which it handles, start at their
    // defaults in the child, and VEXIL's own dispositions come back after the wait.
    struct sigaction ignore = {}, old_quit, now;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGQUIT, &ignore, &old_quit);
    take_start_signals();
    sigaction(SIGINT, nullptr, &now);
    void (*vexil_handler)(int) = now.sa_handler;
    EXPECT_NE(vexil_handler, SIG_DFL);
    EXPECT_NE(vexil_handler, SIG_IGN);
    write_script("quit.exe", "kill -QUIT $$; exit 9");
    write_script("pipe.exe", "kill -PIPE $$; exit 9");
    write_script("int.exe", "kill -INT $$; exit 9");
    EXPECT_EQ(launch_result(launch_program("quit.exe", "")), 9);
    EXPECT_EQ(launch_result(launch_program("pipe.exe", "")), 0x200 + SIGPIPE);
    EXPECT_EQ(launch_result(launch_program("int.exe", "")), 0x100 + SIGINT);
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, vexil_handler);
    sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGQUIT, &old_quit, nullptr);
}

// While SIGCHLD is ignored the system discards the status of ended children and a wait finds none,
// so the 4 would be lost if the launch left that disposition in place.
TEST_F(LaunchTest, StatusIsReadEvenWhenChildSignalIsIgnored) {
    struct sigaction ignore = {}, old_child;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &old_child);
    EXPECT_EQ(launch_result(launch_processor("/bin/sh", "exit 4")), 4);
    sigaction(SIGCHLD, &old_child, nullptr);
}

}  // namespace
