// Command execution: splits one command line into its command word and tail, locates the
// program, echoes the line and starts it directly, judging its exit status.
#pragma once

// Returns 0 for a line without a word, 1 when the line is done (or only echoed under -n),
// 2 when it must go through the command processor. Every failure ends the run.
int run_command(const char* text);
