// Command execution: splits one command line into its command word and tail, locates the
// program, echoes the line and starts it directly, judging its exit status.
#pragma once

// What became of a command line, for the engine, which sends COMMAND_FOR_PROCESSOR lines on.
enum CommandOutcome {
    COMMAND_EMPTY = 0,          // the line holds no word
    COMMAND_DONE = 1,           // the program ran (or, under -n, was only echoed)
    COMMAND_FOR_PROCESSOR = 2,  // the line must go through the command processor
};

// Carries out one command text as the parser cut it out: its continuation marks are all
// counted already, so the scan leaves it as it is. Every failure ends the run.
CommandOutcome run_command(char* text);
