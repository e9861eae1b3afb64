// Command execution: splits one command line into its command word and tail, locates the
// program, echoes the line and starts it directly, judging its exit status.
#pragma once
#include <stdint.h>

// Capacity of a command tail buffer: at most 126 characters, a count byte and a CR.
enum { TAIL_SIZE = 128 };

// What became of a command line, for the engine, which sends COMMAND_FOR_PROCESSOR lines on.
enum CommandOutcome {
    COMMAND_EMPTY = 0,          // the line holds no word
    COMMAND_DONE = 1,           // the program ran (or, under -n, was only echoed)
    COMMAND_FOR_PROCESSOR = 2,  // the line must go through the command processor
};

// Carries out one command text as the parser cut it out: its continuation marks are all
// counted already, so the scan leaves it as it is. Every failure ends the run.
CommandOutcome run_command(char* text);

// Appends text when length(buffer) + length(text) + 2 <= capacity; true when it appended,
// false when it did not (the buffer is then unchanged). A tail of capacity TAIL_SIZE so never
// holds more than 126 characters, leaving room for a count byte and a CR.
bool append_if_fits(char* buffer, int capacity, const char* text);

// Halts on a started program's failing code (any but 0) unless -i was given; the code is
// reported as the unsigned number it is, on DOS with the kind of termination in its high byte.
void judge_exit_status(uint32_t code);
