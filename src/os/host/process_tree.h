// The processes a started program has started in turn, found through /proc.
#pragma once
#include <sys/types.h>

// Sends signal_number to program and to every descendant of it that is still in VEXIL's
// process group: the processes a Ctrl-C from the terminal would reach. Where /proc cannot
// be read, only program gets it.
void signal_program_and_descendants(pid_t program, int signal_number);
