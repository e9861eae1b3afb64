// The named constants each platform chooses, in platform/limits/ (the build names the
// platform it compiles for):
//   FIND_STATE_SIZE  bytes of search state at the head of a FindRecord
//   FIND_NAME_SIZE   bytes of the found name, NUL included
//   FINE_STAMPS      1 where a FindRecord carries the part of its stamp below DOS's
//                    two-second grain, so that stamps compare at the file system's precision
//   MAX_MAKE_DEPTH   deepest chain of nested targets the stack holds safely
//   STACK_BOUND_AT_RUN_TIME  1 when the stack's size is known only at run time, so that the
//                    engine nests no deeper than stack_room (platform/stack.h) allows
//   OUTPUT_CHUNK     bytes a formatted message is assembled in before it is written
//   NAME_INDEX_BUCKETS  buckets of the rule database's name indexes (1: list walks alone)
//   MACRO_INDEX_BUCKETS buckets of the macro index, which holds the environment
//   TEXT_RUN_BYTES      bytes the loader tests at a time for ordinary text, where the build
//                    optimises the test into a few wide steps (0: one byte at a time, for
//                    builds optimised for size, where a block costs more than its bytes)
//   ONE_PASS_LINES      1 where the parser cuts each simple line in one pass besides its
//                    events (0: events alone, for builds optimised for size, which have no
//                    room for the second path's code)
//   PROGRAM_PATH_SIZE   bytes of a located program's path, NUL included
//   QUOTED_COMMAND_WORDS 1 where a command word in double quotes may hold blanks
//   CMD_SCRIPTS         1 where .CMD files are batch files beside .BAT
//   EXTENSIONLESS_PROGRAMS      1 where programs need no extension and PATH may take the system's
//                       own form (platform/programs.h)
//   HELP_OPTIONS        1 where --help and --version print the usage or the version and
//                       licence and end the run, as the system's own programs do
//   SHELL_LINES         1 where programs expect the shell to have expanded their arguments
//                       (Linux), so that a line the shell would read otherwise than the
//                       command split goes to the processor
#pragma once
#if defined(VEXIL_PLATFORM_DOS)
#include "platform/limits/dos.h"
#elif defined(VEXIL_PLATFORM_WIN)
#include "platform/limits/win.h"
#elif defined(VEXIL_PLATFORM_HOST)
#include "platform/limits/host.h"
#else
#error "the build names no platform: VEXIL_PLATFORM_HOST, VEXIL_PLATFORM_DOS or VEXIL_PLATFORM_WIN"
#endif
