// The command processor: runs one command line through the program named by COMSPEC.
#pragma once

// Returns 0 after the processor ran the line, 1 under -n. Every failure ends the run.
int run_via_processor(const char* text);
