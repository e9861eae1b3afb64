// The runner's halts that more than one of its steps raises, each message written once.
#pragma once

// A word, a path or a tail that does not fit its buffer.
[[noreturn]] void command_line_too_long();

// Halts on a started program's failing exit status (a launch status above 0) unless -i was
// given; a status of 0 returns, as does -1, which each caller judges itself.
void judge_exit_status(int status);
