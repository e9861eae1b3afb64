// The stamps of foreseen patterns, read ahead by worker threads pinned to spare processors.
// Whatever was read is dropped at the first program start, exactly like the listings, so
// that nothing read ahead ever outlives a change a started program may have made; the
// patterns themselves are kept, as the makefile's spellings of names.
#pragma once
#include <vector>

#include "os/host/host_path.h"

// Whether pattern, this very text as foreseen, names an ordinary file when every one of its
// components is taken exactly as written, its last one a plain name (no wildcard, no
// leading "."): the stat read ahead, or read now if no worker has come to it yet, in st,
// and that last component in last. False too for a pattern that was not foreseen, or that
// names no ordinary file so.
bool foreseen_file(const char* pattern, HostStat* st, const char** last);

// The foreseen patterns that spell pattern otherwise, with other letter cases or the other
// separator: the makefile's own spellings of a name, kept for the whole run.
std::vector<const char*> written_spellings(const char* pattern);

// Reading ahead begins now if it is to begin at all: a listing is about to be read.
void read_ahead_due();

// Ends the workers and drops what they read; called before every program start. A worker
// still in a stat after a short wait is left to end by itself: it can take no signal.
void end_read_ahead();
