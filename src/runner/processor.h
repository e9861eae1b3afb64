// The command processor: runs one command line through the program named by COMSPEC.
#pragma once

// Echoes one command text, as the parser cut it out, and hands it to the processor unless
// -n is given. Every failure ends the run.
void run_via_processor(char* text);
