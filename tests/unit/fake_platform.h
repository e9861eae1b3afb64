// A platform for unit tests: a directory of chosen entries and stamps held in memory,
// captured output, scripted launches, a chosen form of PATH, and a halt that throws instead
// of exiting.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/programs.h"

namespace fake {

struct Entry {
    std::string path;  // directory and name as a lookup would see it, e.g. "BIN\CC.EXE"
    uint16_t date = 0;
    uint16_t time = 0;
    std::string content;
    bool executable = false;  // a plain program, as a Linux system would start it
    uint32_t fine_time = 0;   // the stamp's part below DOS's two seconds, where records hold one
};

struct Launch {
    std::string path;
    std::string tail;
    bool processor;
    long long status;   // what the launch returned: NOT_STARTED, or the code
    size_t out_before;  // bytes of standard output written before it
};

struct Halted {
    int code;
};

// Thrown by a directory search once lookups_left has run out: a fuzzer's bound on the work
// of one run, since a target reached along every path of a deep graph is made again on each.
struct Exhausted {};

extern std::string out;
extern std::string err;
extern std::vector<std::string> environment;
extern std::vector<Entry> directory;
extern std::vector<Launch> launches;
// A scripted launch result that stands for a program that could not be started; every other
// value is the code of a started program.
const long long NOT_STARTED = -1;

extern std::vector<long long> launch_results;  // taken in order; 0 once used up
extern PathForm path_form;                     // what the platform answers for any PATH
extern long heap_left;                         // bytes the heap may still give
extern long lookups_left;                      // searches the run may still start; negative: no bound
// Called with every launch, so that a test's programs can change the directory as real
// ones would; empty after reset.
extern std::function<void(const Launch&)> on_launch;

// Clears the fake platform and every global of the core, as at program start.
void reset();

// A packed DOS stamp for a day of 1990 at noon plus the given seconds.
uint16_t date_of(int year, int month, int day);
uint16_t time_of(int hour, int minute, int second);

}  // namespace fake
