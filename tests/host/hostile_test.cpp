// Hostile input on the host: oversize tokens and rule lines, odd bytes, makefiles that are
// no ordinary file, pipes, a chain as deep as a makefile can hold, a long PATH, broken
// command processors, and closed or broken output. Each run must end with a clear halt or a
// correct result, never a crash or a hang, and must leave the user's files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform_limits.h"
#include "sandbox.h"
#include "vexil_run.h"

namespace {

// Fixed stamps an hour apart settle which file is out of date, whatever the clock says while the
// tests run.
const time_t older = 946684800;  // 2000-01-01 00:00:00 UTC
const time_t newer = older + 3600;

std::string banner_line() { return VEXIL_BANNER "\r\n"; }

// The problem is checked first because a run that failed to finish has no exit code of its own,
// only the initial -1. ASSERT_TRUE leaves just this helper; the calling test goes on.
void expect_outcome(const RunOutcome& run, const std::string& out, const std::string& err, int code) {
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_EQ(run.out, out) << "standard output";
    EXPECT_EQ(run.err, err) << "standard error";
    EXPECT_EQ(run.exit_code, code);
}

// Comparing the whole of standard output with the banner also shows that no command was echoed or
// run before the halt.
void expect_halt(const RunOutcome& run, const std::string& err) { expect_outcome(run, banner_line(), err, 255); }

// Runs a shell line in the case directory, for plumbing run_vexil does not do (pipes,
// closed handles); VEXIL is "$V". Returns the shell's exit status.
int shell_in(const Sandbox& box, const std::string& line) {
    // V is set in the shell before the line starts, so both sides of a pipe and any subshell in
    // the line can use it. The cd makes "../err" in a line the same file as private_path("err").
    std::string script = "cd '" + box.case_dir() + "' && V='" + VEXIL_BINARY + "' && " + line;
    std::string quoted = "'";
    // std::system passes its text through a shell of its own, so the script is wrapped in single
    // quotes for that outer shell. A quote inside is written as '\'': close, escaped quote, open
    // again.
    for (char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    int status = std::system(("/bin/sh -c " + quoted + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing file reads as empty text, so a comparison with text that is not empty fails as it
// should.
std::string file_text(const Sandbox& box, const std::string& name) {
    std::string bytes;
    box.read(name, bytes);
    return bytes;
}

TEST(hostile, token_of_10000_characters_halts_naming_its_line) {
    Sandbox box;
    box.write("makefile", "all : a\n" + std::string(10000, 'x') + " : b\n", older, 0644);
    expect_halt(run_vexil({}, {}, box), "Halting - A name longer than 79 characters stands on line 2\r\n");
}

// The names d0 to d9999 make a makefile of 58,896 bytes, below the limit of 65,535, so the number
// of dependents is tested and not the size. Each dependent exists and is older than the target,
// which leaves nothing to do.
TEST(hostile, rule_line_of_10000_dependents_is_made) {
    Sandbox box;
    std::string line = "all :";
    for (int i = 0; i < 10000; ++i) {
        std::string name = "d" + std::to_string(i);
        line += " " + name;
        box.write(name, "", older, 0644);
    }
    box.write("makefile", line + "\n", older, 0644);
    box.write("all", "", newer, 0644);
    expect_outcome(run_vexil({}, {}, box), banner_line(), "ALL  Already up to date\r\n", 0);
}

// The target is shown in capitals, yet its byte E9 stays as it is; the dependent keeps its small
// letter and its byte FF.
TEST(hostile, bytes_above_127_pass_through_unchanged) {
    Sandbox box;
    box.write("makefile", "all\xe9 : a\xff\n", older, 0644);
    box.write("all\xe9", "", newer, 0644);
    box.write("a\xff", "", older, 0644);
    RunOutcome run = run_vexil({"-d"}, {}, box);
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_NE(run.out.find("TARGET:\tALL\xe9\r\nDEPNT:\ta\xff\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "ALL\xe9  Already up to date\r\n");
    EXPECT_EQ(run.exit_code, 0);
}

TEST(hostile, makefiles_that_are_no_ordinary_file) {
    Sandbox box;
    ASSERT_EQ(mkdir((box.case_dir() + "/sub").c_str(), 0755), 0);
    // The two links point at each other, so opening either one fails. /dev/null further down does
    // open but reads as empty, which is why it halts for want of a target instead.
    ASSERT_EQ(symlink("loop2", (box.case_dir() + "/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", (box.case_dir() + "/loop2").c_str()), 0);
    expect_halt(run_vexil({"-f", "sub"}, {}, box), "Halting - Cannot open the makefile: sub\r\n");
    expect_halt(run_vexil({"-f", "loop1"}, {}, box), "Halting - Cannot open the makefile: loop1\r\n");
    expect_halt(run_vexil({"-f", "/dev/null"}, {}, box),
                "Halting - The user did not specify a target and the\r\n"
                "    makefile did not contain a target\r\n");
}

TEST(hostile, unreadable_makefile) {
    // Mode 0000 does not keep root from reading, so the expected halt would not come.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    Sandbox box;
    box.write("makefile", "all :\n", older, 0000);
    expect_halt(run_vexil({}, {}, box), "Halting - Cannot open the makefile: makefile\r\n");
}

TEST(hostile, makefile_from_a_pipe_is_read_to_its_end_within_the_limit) {
    Sandbox box;
    box.write("all", "", newer, 0644);
    // The status of a pipeline is that of its last command, here VEXIL.
    EXPECT_EQ(shell_in(box, "printf 'all :\\n' | \"$V\" -f /dev/stdin >../out 2>../err"), 0);
    EXPECT_EQ(read_whole_file(box.private_path("err")), "ALL  Already up to date\r\n");
    // A pipe has no size to check beforehand: more than 65,535 bytes are refused as read.
    EXPECT_EQ(shell_in(box, "head -c 70000 /dev/zero | tr '\\0' '#' | \"$V\" -f /dev/stdin >../out 2>../err"), 255);
    EXPECT_EQ(read_whole_file(box.private_path("err")), "Halting - Out of memory,  makefile too large\r\n");
}

TEST(hostile, chain_as_deep_as_a_makefile_holds_halts_cleanly) {
    Sandbox box;
    std::string makefile;
    int depth = 0;
    // The loop stops at the first size of 65,000 or more: 4,802 rules and 65,011 bytes, still
    // within the makefile's limit, so the depth is what causes the halt.
    for (; makefile.size() < 65000; ++depth) makefile += "t" + std::to_string(depth) + " : t" + std::to_string(depth + 1) + "\n";
    // Without more rules than the depth limit the run could not reach the halt expected below.
    ASSERT_GT(depth, MAX_MAKE_DEPTH);
    box.write("makefile", makefile, older, 0644);
    expect_halt(run_vexil({}, {}, box),
                "Halting - The dependencies of t" + std::to_string(MAX_MAKE_DEPTH) + " are nested too deeply\r\n");
}

TEST(hostile, chain_within_the_limit_is_made) {
    Sandbox box;
    std::string makefile;
    // The last rule names t(MAX_MAKE_DEPTH - 1) as its dependent, one short of the target at which
    // the deeper chain halts. That name has no rule, so it is written as a file below.
    for (int i = 0; i < MAX_MAKE_DEPTH - 1; ++i) makefile += "t" + std::to_string(i) + " : t" + std::to_string(i + 1) + "\n";
    box.write("makefile", makefile, older, 0644);
    box.write("t" + std::to_string(MAX_MAKE_DEPTH - 1), "", older, 0644);
    RunOutcome run = run_vexil({}, {}, box);
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_EQ(run.err, "");  // every target of the chain is missing, so it is out of date
    EXPECT_EQ(run.exit_code, 0);
}

TEST(hostile, path_of_50_parts_keeps_every_part) {
    Sandbox box;
    std::string path;
    // The parts are D0 to D49, except that the eighth is makefile7. Only D49 is created, so cc can
    // be found in the last part alone, which -d numbers 50 because it counts from 1.
    for (int i = 0; i < 50; ++i) path += (i ? ";" : "") + std::string(i == 7 ? "makefile" : "D") + std::to_string(i);
    box.write("D49/CC.EXE", "#!/bin/sh\nprintf 'ran\\r\\n'\n", older, 0755);
    box.write("makefile", "all :\n\tcc\n", older, 0644);
    RunOutcome run = run_vexil({"-d"}, {"PATH=" + path}, box);
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_NE(run.out.find("PATH part 50 = D49\r\n\r\nD49\\CC.EXE \r\nran\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.exit_code, 0);
}

TEST(hostile, command_processors_that_cannot_run) {
    Sandbox box;
    box.write("makefile", "all :\n\techo hi\n", older, 0644);
    box.write("notexec", "#!/bin/sh\n", older, 0644);
    ASSERT_EQ(mkdir((box.case_dir() + "/dir").c_str(), 0755), 0);
    // One path does not exist, one is a directory and one is a file without the run bit. All three
    // give the same halt, after the command line has been echoed.
    for (const char* comspec : {"COMSPEC=missing", "COMSPEC=dir", "COMSPEC=notexec"}) {
        expect_outcome(run_vexil({}, {comspec}, box), banner_line() + "\r\necho hi\r\n",
                       "Halting - System command processor not found\r\n", 255);
    }
}

TEST(hostile, closed_or_broken_output_does_not_stop_the_run) {
    Sandbox box;
    box.write("makefile", "all :\n\techo hi >made\n", older, 0644);
    // The >&- starts VEXIL with standard output closed; the command must still run and write its
    // file.
    EXPECT_EQ(shell_in(box, "COMSPEC=/bin/sh \"$V\" >&- 2>../err"), 0);
    EXPECT_EQ(file_text(box, "made"), "hi\n");
    // Here head leaves after one byte, so later output can meet a pipe without a reader. The
    // pipeline's status is head's, so VEXIL's own goes to a file. Removing made first proves that
    // this second run created it again.
    EXPECT_EQ(shell_in(box, "rm made; (COMSPEC=/bin/sh \"$V\" -d 2>../err; echo $? >../code) | head -c 1 >/dev/null"), 0);
    EXPECT_EQ(read_whole_file(box.private_path("code")), "0\n");
    EXPECT_EQ(file_text(box, "made"), "hi\n");
}

TEST(hostile, a_halt_leaves_the_users_files_as_they_were) {
    Sandbox box;
    const std::string makefile = "all : a\n\tcc\nbroken: line\n";
    box.write("makefile", makefile, older, 0644);
    box.write("a", "source", newer, 0644);
    box.write("all", "old output", older, 0644);
    expect_halt(run_vexil({}, {}, box),
                "Syntax error - target terminator (:) not second symbol on line 3\r\n"
                "Halting - Makefile contains syntax errors\r\n");
    EXPECT_EQ(file_text(box, "makefile"), makefile);
    EXPECT_EQ(file_text(box, "a"), "source");
    EXPECT_EQ(file_text(box, "all"), "old output");
}

}  // namespace
