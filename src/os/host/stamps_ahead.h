// The stamps of foreseen patterns, read ahead by worker threads pinned to spare processors.
// Whatever was read is dropped at the first program start, exactly like the listings, so
// that nothing read ahead ever outlives a change a started program may have made; the
// patterns themselves are kept, as the makefile's spellings of names.
#pragma once
#include <vector>

#include "os/host/host_path.h"
#include "os/host/pattern_shape.h"

enum Foreseen { NOT_FORESEEN, FORESEEN };

// What a search takes of a file's stat: its kind, its size and its stamp, packed already.
struct LookupStat {
    bool regular;
    uint16_t date, time;
    uint32_t size;
};

// The LookupStat of a host path, its stamp packed with the calling thread's day memo.
// Touches no heap, so any thread may call it.
LookupStat stat_for_lookup(const char* host);

// The LookupStat of pattern, whose shape is shape, with every component taken exactly as
// written: all default when its last component is not a plain name, names a device, or its
// stat fails.
LookupStat stat_as_written(const char* pattern, const PatternShape& shape);

// For pattern, this very text as foreseen: FORESEEN with its shape_of in shape and its
// stat_as_written in st, read ahead, or read now if no worker has come to it yet.
// NOT_FORESEEN for a pattern that was not foreseen, or while reading ahead has not begun.
Foreseen foreseen_stat(const char* pattern, PatternShape* shape, LookupStat* st);

// The foreseen patterns that spell pattern otherwise, with other letter cases or the other
// separator: the makefile's own spellings of a name, kept for the whole run.
std::vector<const char*> written_spellings(const char* pattern);

// Reading ahead begins now if it is to begin at all: a listing is about to be read.
void read_ahead_due();

// Ends the workers and drops what they read; called before every program start. A worker
// still in a stat after a short wait is left to end by itself: it can take no signal.
void end_read_ahead();
