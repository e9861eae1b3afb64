// Runs the built vexil binary as a case asks: exactly these arguments and environment, the
// sandbox's case directory as the current directory, standard input from /dev/null, and
// standard output and standard error caught apart.
#pragma once
#include <string>
#include <vector>

#include "sandbox.h"

struct RunOutcome {
    std::string out;
    std::string err;
    int exit_code = -1;
    std::string problem;  // empty when vexil ran and exited; otherwise what went wrong
};

// A run that has not ended after a safety limit of 20 seconds is killed with every program
// it started, and reported as a problem.
RunOutcome run_vexil(const std::vector<std::string>& args, const std::vector<std::string>& env, const Sandbox& box);
