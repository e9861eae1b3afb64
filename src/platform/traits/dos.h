// MS-DOS traits: a FindRecord is exactly the 43-byte disk transfer area of find first/next,
// and the nesting depth is what the stack reserve of the .COM image holds (checked at link
// time against the compiler's frame sizes). Program paths keep DOS's 79 characters, and a
// command word is cut at its first blank, quotes or not, as COMMAND.COM cuts it.
#pragma once

// Limits: the sizes and depths the build holds.
#define FIND_STATE_SIZE 21
#define FIND_NAME_SIZE 13
#define MAX_MAKE_DEPTH 32
#define PROGRAM_PATH_SIZE 80

// Switches: how the system differs from DOS where VEXIL follows it.
#define FINE_STAMPS 0
#define STACK_BOUND_AT_RUN_TIME 0
#define QUOTED_COMMAND_WORDS 0
#define EXTENSIONLESS_PROGRAMS 0
#define CMD_SCRIPTS 0
#define HELP_OPTIONS 0
#define SHELL_LINES 0

// Tuning: values that change speed or size alone, never an outcome.
#define OUTPUT_CHUNK 128
#define NAME_INDEX_BUCKETS 32
#define MACRO_INDEX_BUCKETS 32
#define TEXT_RUN_BYTES 0
#define ONE_PASS_LINES 0
