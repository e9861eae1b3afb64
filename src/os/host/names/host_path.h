// DOS-style paths on the host: "\" and "/" both separate components, a leading drive "X:"
// stands for the root directory when a separator follows it and for the current directory
// otherwise, and every component is matched ASCII case-insensitively against the real
// directory entries, an entry of exactly the written case first. Used by files, lookup and
// launch, so that all three find the same file for the same name.
#pragma once
#include <stdint.h>

#include <string>

#include "os/host/names/names.h"

// Resolves every component of path but the last to a host directory path (dir: "" for the
// current directory, else ending without a separator unless it is "/") and gives the last
// component as written (empty when path ends with a separator). False when path is empty
// or a directory component matches no entry; then *unlisted, when asked for, tells whether
// a folder on the way could not be listed, so that the component may exist in a spelling
// not tried. Each directory part, as written, is resolved once a generation of listings.
bool resolve_host_directory(const char* path, std::string* dir, std::string* last, bool* unlisted = nullptr);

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
