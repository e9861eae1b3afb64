// Starting a program and waiting for its end.
#pragma once
#include <stdint.h>

// The launch status. A program that could not be started is told apart from every exit
// code. A started program's code is 0 for success; any other code is a failure, with the
// exit code in the low 8 bits and the kind of termination in the high 8 bits (0 a normal
// end, 1 Ctrl-C or Ctrl-Break, 2 a critical error or another abnormal end, 3 ended but
// stayed resident). Where programs end with wider exit codes (Windows), a normal end's code
// is the exit code itself, unsigned, so that every code is reported as it stands.
struct LaunchStatus {
    bool started;  // false: the system refused to load or start the program
    uint32_t code;
};

// The kinds of end above as a code's high 8 bits, for the platforms that make the code
// themselves (DOS's status holds them in place): Ctrl-C or Ctrl-Break, and another
// abnormal end.
enum : uint32_t { INTERRUPTED_END = 0x100, ABNORMAL_END = 0x200 };

// Starts the program file at path with the command tail (at most 126 characters).
LaunchStatus launch_program(const char* path, const char* tail);

// Starts the command processor at path to run one command line (at most
// PROCESSOR_LINE_LIMIT characters), in the form the platform's processor takes: on DOS the
// tail "/c " and the line. An empty path names no processor: DOS and Windows then cannot
// start one; the host runs /bin/sh, as a DOS machine always has its COMMAND.COM.
LaunchStatus launch_processor(const char* path, const char* line);

enum { PROCESSOR_LINE_LIMIT = 123 };
