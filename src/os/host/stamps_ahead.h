// The stamps of foreseen patterns, read ahead by worker threads pinned to spare processors.
// Whatever was read is dropped at the first program start, exactly like the listings, so
// that nothing read ahead ever outlives a change a started program may have made.
#pragma once
#include "os/host/host_path.h"

// Whether pattern, this very text as foreseen, names an ordinary file when every one of its
// components is taken exactly as written, its last one a plain name (no wildcard, no
// leading "."): the stat read ahead, or read now if no worker has come to it yet, in st,
// and that last component in last. False too for a pattern that was not foreseen, or that
// names no ordinary file so.
bool foreseen_file(const char* pattern, HostStat* st, const char** last);

// Reading ahead begins now if it is to begin at all: a listing is about to be read.
void read_ahead_due();

// Ends the workers and drops what they read; called before every program start. A worker
// still in a stat after a short wait is left to end by itself: it can take no signal.
void end_read_ahead();
