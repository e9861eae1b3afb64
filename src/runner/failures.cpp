// A failing program ends the run only without -i: the code is reported as the platform gave
// it, on DOS with the kind of termination in its high byte.
#include "runner/failures.h"

#include "base/flags.h"
#include "base/output.h"

void command_line_too_long() { halt("Halting - The command line is too long\n"); }

void judge_exit_status(uint32_t code) {
    if (code && !flag_i) halt("\nHalting - Command executed failed %u\n", code);
}
