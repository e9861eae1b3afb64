// The command processor: runs one command line through the program named by COMSPEC.
#pragma once

enum ProcessorOutcome {
    PROCESSOR_RAN = 0,     // the processor ran the line
    PROCESSOR_ECHOED = 1,  // under -n the line was only echoed
};

// Hands one command text, as the parser cut it out, to the processor. Every failure ends
// the run.
ProcessorOutcome run_via_processor(char* text);
