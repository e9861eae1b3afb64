// The directory lookup as the core uses it: a match or none, with a platform's refusal of a
// name too long for the record turned into the halt.
#pragma once
#include "platform/lookup.h"

// find_first_entry: true and a filled record for a match.
bool find_first(FindRecord* record, const char* pattern);

// find_next_entry: true and a filled record for a further match.
bool find_next(FindRecord* record);
