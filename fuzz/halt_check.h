// What every harness asserts about a run the core ended with a halt: exit code 255, and the
// "Halting - " message on standard error, so no halt is silent.
#pragma once
#include <cstdlib>

#include "fake_platform.h"

inline void check_halt(const fake::Halted& halted) {
    if (halted.code != 255 || fake::err.find("Halting - ") == std::string::npos) std::abort();
}
