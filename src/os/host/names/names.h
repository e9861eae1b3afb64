// The names room of the host adapter: how a DOS-style name written in a makefile reaches a
// Linux file. It owns path resolution, the cached listings, spellings, pattern shapes, the
// lookup, files and programs. The read-ahead and the jobs reach it through this header
// alone; it reaches neither of them.
#pragma once
#include <stdint.h>

#include <string>

#include "os/common/dos_stamp.h"

// What a lookup needs to know of a pattern's text before it touches a file, found in one
// pass. Small enough to be returned in registers.
struct PatternShape {
    uint32_t length;   // bytes before the NUL
    uint32_t last_at;  // where the last component begins
    bool device;       // the last component names a device
    bool literal;      // the last component is a literal name: not empty, no leading ".", no wildcard
};

// The shape of pattern. Touches nothing, so any thread may call it.
PatternShape shape_of(const char* pattern);

// What a search takes of a file's stat: its kind, and for an ordinary file its size and its
// stamp, packed already (its fine part in nanoseconds).
struct LookupStat {
    bool regular;
    uint32_t size;
    DosStamp stamp;
};

// Fills found with the LookupStat of a host path, its stamp packed with the calling thread's
// day memo. Touches no listing and no heap, so any thread may call it.
void stat_for_lookup(const char* host, LookupStat* found);

// Fills found with the LookupStat of pattern, whose shape is shape, with every component
// taken exactly as written: not regular when its last component is not a literal name, names
// a device, or its stat fails. Touches no listing and no heap, so any thread may call it.
void stat_as_written(const char* pattern, const PatternShape& shape, LookupStat* found);

// A source of stats read before the lookups ask: for pattern, true with its shape_of and its
// stat_as_written, false when it holds nothing for that very text. Called on the main thread.
using StatsAhead = bool (*)(const char* pattern, PatternShape* shape, LookupStat* st);

// Makes source (nullptr: none) the one every lookup asks first. Main thread only.
void offer_stats_ahead(StatsAhead source);

// Records pattern, which lives for the run, as one of the makefile's spellings of a name: a
// lookup that cannot read a folder tries those spellings. Main thread only.
void note_written_spelling(const char* pattern);

// Resolves the whole of path to the host path of an existing entry; false when path is
// empty, ends with a separator, or some component matches no entry. Main thread only.
bool resolve_host_path(const char* path, std::string* host);

// Makes every listing stale and ends the searches of every record, in constant time; called
// whenever a program has been started, since it may have changed any folder. Main thread only.
void invalidate_listings();
