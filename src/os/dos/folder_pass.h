// One pass over a folder: while no program has started, the plain names the makefile names
// (its dependents, foreseen through platform/read_ahead.h) are found, for each folder that
// holds two or more of them, from one find first of *.* and find next over its entries,
// instead of one find first each, which DOS answers by reading the folder from its start.
// Only the entries of those names are kept, in heap blocks taken when they are foreseen;
// without the room, or after a program start, every name gets its own find first again.
#pragma once
#include "platform/lookup.h"

// For a pattern the pass can answer: true, with the answer a find first would give in
// result and, for a match, the record. False: the pattern needs its own find first.
bool passed_answer(FindRecord* record, const char* pattern, FindResult* result);

// Whether the record was filled by passed_answer: a find next after it finds nothing more,
// as it would after a find first of the same plain name.
bool answered_by_pass(const FindRecord* record);

// A program is starting: what the passes found may be stale from now on, and their heap
// blocks, the last ones taken, are given back.
void forget_folder_passes();
