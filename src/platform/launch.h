// Starting a program and waiting for its end.
//
// Launch status: -1 when the program could not be started; otherwise the exit code in the
// low 8 bits and the kind of termination in the high 8 bits (0 a normal end, 1 Ctrl-C or
// Ctrl-Break, 2 a critical error or another abnormal end, 3 ended but stayed resident).
// Where programs end with wider exit codes (Windows), a normal end's code is the status
// itself, so a code above 255 is reported as it stands; every abnormal end stays positive.
#pragma once

// Starts the program file at path with the command tail (at most 126 characters).
int launch_program(const char* path, const char* tail);

// Starts the command processor at path to run one command line (at most
// PROCESSOR_LINE_LIMIT characters), in the form the platform's processor takes: on DOS the
// tail "/c " and the line.
int launch_processor(const char* path, const char* line);

enum { PROCESSOR_LINE_LIMIT = 123 };
