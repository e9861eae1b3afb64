// A failing program ends the run only without -i: the status is reported as DOS gave it, the
// kind of termination in its high byte.
#include "runner/failures.h"

#include "base/flags.h"
#include "base/output.h"

void command_line_too_long() { halt("Halting - The command line is too long\n"); }

void judge_exit_status(int status) {
    if (status > 0 && !flag_i) halt("\nHalting - Command executed failed %d\n", status);
}
