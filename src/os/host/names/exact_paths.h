// Host paths taken exactly as written: a pattern's components joined with "/" as they stand,
// and the stat of such a path. Nothing here reads a listing, so the listings and the
// resolution that reads them both stand on it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

// The host path of pattern with every component taken exactly as written, which is what
// resolve_host_path gives whenever that path exists, in host (capacity bytes); false when
// the last component is empty or the path does not fit. Touches no file, no listing and
// no heap, so any thread may call it.
bool exact_host_path(const char* pattern, char* host, size_t capacity);

// text with a-z upper-cased, as DOS upper-cases names.
std::string upper_ascii(const std::string& text);

const uint32_t NANOSECONDS_PER_SECOND = 1000000000;

// What stat tells a lookup of one host path.
struct HostStat {
    bool exists;        // stat succeeded (symlinks followed)
    bool regular;       // an ordinary file
    uint32_t size;      // low 32 bits
    long long mtime;    // seconds since 1970
    uint32_t mtime_ns;  // nanoseconds past that second
};

// stat of a host path, now. Touches no listing and no heap, so any thread may call it.
HostStat stat_host(const char* host);

// The host path of name within host directory dir (as given by resolve_host_directory).
std::string join_host_path(const std::string& dir, const std::string& name);
