// Windows traits: a search keeps its pattern (a path of up to MAX_PATH bytes, as long as a
// program path may be) and the last name it yielded in the record, long names are held up to
// the core's 79 characters, stamps compare to the 100 nanoseconds of a file time, and the stack (reserved at link time) holds the host's nesting
// depth. An environment block holds at most 32,767 characters, so a few thousand variables
// at the most. A command word in double quotes names a program whose path holds blanks, as
// in cmd.exe, and .CMD files are batch files as .BAT files are.
#pragma once

// Limits: the sizes and depths the build holds.
#define FIND_STATE_SIZE 341
#define FIND_NAME_SIZE 80
#define MAX_MAKE_DEPTH 2000
#define PROGRAM_PATH_SIZE 260

// Switches: how the system differs from DOS where VEXIL follows it.
#define FINE_STAMPS 1
#define STACK_BOUND_AT_RUN_TIME 0
#define QUOTED_COMMAND_WORDS 1
#define EXTENSIONLESS_PROGRAMS 0
#define CMD_SCRIPTS 1
#define HELP_OPTIONS 0
#define SHELL_LINES 0

// Tuning: values that change speed or size alone, never an outcome.
#define OUTPUT_CHUNK 1024
#define NAME_INDEX_BUCKETS 1024
#define MACRO_INDEX_BUCKETS 4096
#define TEXT_RUN_BYTES 0
#define ONE_PASS_LINES 0
