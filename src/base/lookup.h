// The directory lookup as the core uses it: a match or none, with a platform's refusal of a
// name too long for the record turned into the halt.
#pragma once
#include "platform/lookup.h"

// Searches for pattern: true and a filled record for a match.
bool find_first(FindRecord* record, const char* pattern);

// Continues the search of a record find_first filled: true and the record refilled for a
// further match.
bool find_next(FindRecord* record);
