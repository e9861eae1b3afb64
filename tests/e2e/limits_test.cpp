// End-to-end cases whose makefiles are generated here, being too large or too odd for a case
// file: the 16-bit length limit of the makefile and NUL bytes inside it. Each makefile makes
// the target ALL, an existing file with nothing to do, so a makefile read whole says
// "ALL  Already up to date".
#include <gtest/gtest.h>

#include <string>

#include "case_file.h"
#include "sandbox.h"
#include "transcript.h"
#include "vexil_run.h"

namespace {

const char up_to_date[] = "ALL  Already up to date\r\n";

// "all :" followed by a comment that pads the makefile to exactly size bytes.
std::string padded_makefile(size_t size) {
    std::string head = "all :\n#";
    return head + std::string(size - head.size() - 1, 'x') + "\n";
}

RunOutcome run_with_makefile(const std::string& makefile) {
    Sandbox box;
    box.write("makefile", makefile, default_stamp(), 0644);
    box.write("all", "", default_stamp(), 0644);
    return run_vexil({}, {}, box);
}

void expect_run(const RunOutcome& run, const std::string& err, int exit_code) {
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_TRUE(same_bytes("standard output", vexil_banner() + "\r\n", run.out));
    EXPECT_TRUE(same_bytes("standard error", err, run.err));
    EXPECT_EQ(run.exit_code, exit_code);
}

TEST(generated, makefile_of_65535_bytes_is_read) {
    expect_run(run_with_makefile(padded_makefile(65535)), up_to_date, 0);
}

TEST(generated, makefile_of_65536_bytes_is_too_large) {
    expect_run(run_with_makefile(padded_makefile(65536)), "Halting - Out of memory,  makefile too large\r\n", 255);
}

// A NUL byte ends the text as the end of the file would: the stray symbols after it would
// otherwise be a syntax error.
TEST(generated, nul_byte_ends_the_makefile) {
    expect_run(run_with_makefile(std::string("all :\0 junk , ;\n", 16)), up_to_date, 0);
}

}  // namespace
