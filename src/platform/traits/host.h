// Host traits: a search keeps its pattern in the record, host names may be longer than 8.3,
// and stamps compare to the nanosecond.
// A program path may be as long as Linux's PATH_MAX, programs need no extension and PATH
// may be written as Linux writes it, a command word in double quotes, as a shell reads it,
// may name a program whose path holds blanks, --help and --version answer as a Linux
// program's do, and a line the shell would read otherwise than the split goes to the shell,
// since Linux programs expect their arguments expanded.
// The stack is as large as the user's limit allows, which may be too small for the deepest
// chain.
#pragma once

// Limits: the sizes and depths the build holds.
#define FIND_STATE_SIZE 128
#define FIND_NAME_SIZE 80
#define MAX_MAKE_DEPTH 2000
#define PROGRAM_PATH_SIZE 4096

// Switches: how the system differs from DOS where VEXIL follows it.
#define FINE_STAMPS 1
#define STACK_BOUND_AT_RUN_TIME 1
#define QUOTED_COMMAND_WORDS 1
#define EXTENSIONLESS_PROGRAMS 1
#define CMD_SCRIPTS 0
#define HELP_OPTIONS 1
#define SHELL_LINES 1

// Tuning: values that change speed or size alone, never an outcome.
#define OUTPUT_CHUNK 1024
#define NAME_INDEX_BUCKETS 4096
#define MACRO_INDEX_BUCKETS 65536
#define TEXT_RUN_BYTES 32
#define ONE_PASS_LINES 1
