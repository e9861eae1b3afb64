// Registers one test per case of tests/cases (suite = the file's name, test = the case's
// name) and runs each in a fresh sandbox against the built vexil, comparing exact bytes.
//
// The child's environment is exactly the case's env lines, because the -d dump lists every
// string of it. Stamps are written in UTC, and VEXIL reads them back in local time, which
// without TZ is the host's /etc/localtime. On a host whose local time is not UTC, TZ=UTC is
// added for the cases without -d, whose output cannot show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "case_file.h"
#include "fixtures.h"
#include "sandbox.h"
#include "transcript.h"
#include "vexil_run.h"

namespace {

// What a process without TZ takes for local time, checked in winter and in summer.
bool local_time_is_utc() {
    const char* tz = std::getenv("TZ");
    std::string saved = tz ? tz : "";
    unsetenv("TZ");
    tzset();
    bool utc = true;
    for (time_t instant : {time_t{946684800}, time_t{962409600}}) {
        struct tm local;
        localtime_r(&instant, &local);
        utc = utc && local.tm_gmtoff == 0;
    }
    if (tz) setenv("TZ", saved.c_str(), 1);
    tzset();
    return utc;
}

bool shows_diagnostics(const Case& c) {
    for (const std::string& arg : c.args)
        if (arg == "-d" || arg == "-D") return true;
    return false;
}

std::vector<std::string> child_environment(const Case& c) {
    static const bool utc = local_time_is_utc();
    std::vector<std::string> env = c.env;
    if (!utc && !shows_diagnostics(c)) env.push_back("TZ=UTC");
    return env;
}

class CaseTest : public ::testing::Test {
public:
    explicit CaseTest(Case c) : case_(std::move(c)) {}

    void TestBody() override {
        ASSERT_TRUE(case_.format_error.empty()) << case_.format_error;
        if (case_.only == "dos") GTEST_SKIP() << "runs on DOS only";
        Sandbox box;
        install_fixtures(case_, box);
        RunOutcome run = run_vexil(case_.args, child_environment(case_), box);
        SCOPED_TRACE(case_.source);
        ASSERT_TRUE(run.problem.empty()) << run.problem;
        EXPECT_TRUE(same_bytes("standard output", expected_output(case_.out_lines, vexil_banner()), run.out));
        EXPECT_TRUE(same_bytes("standard error", expected_output(case_.err_lines, vexil_banner()), run.err));
        EXPECT_EQ(run.exit_code, case_.exit_code) << "exit code";
        for (const ExpectedFile& file : case_.expect_files) {
            std::string content;
            if (!box.read(file.path, content)) {
                ADD_FAILURE() << "no file " << file.path << " after the run";
                continue;
            }
            // The programs a case runs may end their lines either way.
            if (content != expected_file_content(file.lines, true)) {
                EXPECT_TRUE(same_bytes("file " + file.path, expected_file_content(file.lines, false), content));
            }
        }
    }

private:
    Case case_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const Case& c : read_case_table(VEXIL_CASES_DIR)) {
        std::string file = c.source.substr(0, c.source.rfind(':'));
        ::testing::RegisterTest(c.suite.c_str(), c.name.c_str(), nullptr, nullptr, file.c_str(), c.line,
                                [c]() -> ::testing::Test* { return new CaseTest(c); });
    }
    return RUN_ALL_TESTS();
}
