// The runner's halts that more than one of its steps raises, each message written once.
#pragma once
#include <stdint.h>

// A word, a path or a tail that does not fit its buffer.
[[noreturn]] void command_line_too_long();

// Halts on a started program's failing code (any but 0) unless -i was given; the code is
// reported as the unsigned number it is.
void judge_exit_status(uint32_t code);
