// The shared table of end-to-end cases: reads every tests/cases/*.case file into Case
// records, as tests/cases/FORMAT.md lays the files out. A case that breaks the format keeps
// the reason in format_error, so it shows up as a failing test instead of vanishing.
#pragma once
#include <ctime>
#include <string>
#include <vector>

// A fixture the host writes before the run, in the order the case lists them.
struct Fixture {
    enum Kind { FILE, PROGRAM, TOUCHER, PROCESSOR } kind;
    std::string path;
    std::string content;  // FILE: the bytes to write
    time_t stamp;         // FILE: its stamp; the programs all get the default stamp
    int code;             // PROGRAM, PROCESSOR: the exit code
    std::string target;   // TOUCHER: the file whose stamp it sets
};

struct ExpectedFile {
    std::string path;
    std::vector<std::string> lines;
};

struct Case {
    std::string suite;   // the file's name without ".case"
    std::string name;
    std::string source;  // the file and the line of "###", for messages
    int line = 0;
    std::string only;    // "", "host" or "dos"
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<Fixture> fixtures;
    std::vector<std::string> out_lines;
    std::vector<std::string> err_lines;
    int exit_code = -1;
    std::vector<ExpectedFile> expect_files;
    std::string format_error;
};

// The stamp of a file given without one, and of every fixture program: 2000-01-01 00:00:00 UTC.
time_t default_stamp();

// Reads every *.case file of dir, in name order; a file that cannot be read gives one case
// carrying the error.
std::vector<Case> read_case_table(const std::string& dir);
