// The named constants each platform chooses (platform_limits.h in its own folder):
//   FIND_STATE_SIZE  bytes of search state at the head of a FindRecord
//   FIND_NAME_SIZE   bytes of the found name, NUL included
//   MAX_MAKE_DEPTH   deepest chain of nested targets the stack holds safely
//   OUTPUT_CHUNK     bytes a formatted message is assembled in before it is written
//   NAME_INDEX_BUCKETS  buckets of the rule database's name indexes (1: plain list walks)
//   MACRO_INDEX_BUCKETS buckets of the macro index, which holds the environment
#pragma once
#include "platform_limits.h"
