// The named constants each platform chooses, in platform/traits/ (the build names the
// platform it compiles for), of three kinds.
// Limits, the sizes and depths the build holds:
//   FIND_STATE_SIZE  bytes of search state at the head of a FindRecord
//   FIND_NAME_SIZE   bytes of the found name, NUL included
//   MAX_MAKE_DEPTH   deepest chain of nested targets the stack holds safely
//   PROGRAM_PATH_SIZE  bytes of a located program's path, NUL included
// Switches, where the system's own rule replaces DOS's (1) or DOS's holds (0):
//   FINE_STAMPS      a FindRecord carries the part of its stamp below DOS's two-second
//                    grain, so that stamps compare at the file system's precision
//   STACK_BOUND_AT_RUN_TIME  the stack's size is known only at run time, so that the engine
//                    nests no deeper than stack_room (platform/stack.h) allows
//   QUOTED_COMMAND_WORDS  a command word in double quotes may hold blanks
//   EXTENSIONLESS_PROGRAMS  programs need no extension and PATH may take the system's own
//                    form (platform/programs.h)
//   CMD_SCRIPTS      .CMD files are batch files beside .BAT
//   HELP_OPTIONS     --help and --version print the usage or the version and licence and
//                    end the run, as the system's own programs do
//   SHELL_LINES      programs expect the shell to have expanded their arguments, so that a
//                    line the shell would read otherwise than the command split goes to
//                    the processor
// Tuning, which changes speed or size alone, never an outcome:
//   OUTPUT_CHUNK     bytes a formatted message is assembled in before it is written
//   NAME_INDEX_BUCKETS  buckets of the rule database's name indexes (1: list walks alone)
//   MACRO_INDEX_BUCKETS  buckets of the macro index, which holds the environment
//   TEXT_RUN_BYTES   bytes the loader tests at a time for ordinary text, where the build
//                    optimises the test into a few wide steps (0: one byte at a time, for
//                    builds optimised for size, where a block costs more than its bytes)
//   ONE_PASS_LINES   1 where the parser cuts each simple line in one pass besides its
//                    events (0: events alone, for builds optimised for size, which have no
//                    room for the second path's code)
#pragma once
#if defined(VEXIL_PLATFORM_DOS)
#include "platform/traits/dos.h"
#elif defined(VEXIL_PLATFORM_WIN)
#include "platform/traits/win.h"
#elif defined(VEXIL_PLATFORM_HOST)
#include "platform/traits/host.h"
#else
#error "the build names no platform: VEXIL_PLATFORM_HOST, VEXIL_PLATFORM_DOS or VEXIL_PLATFORM_WIN"
#endif
