// DOS-style paths on the host: "\" and "/" both separate components, a leading drive "X:"
// stands for the root directory when a separator follows it and for the current directory
// otherwise, and every component is matched ASCII case-insensitively against the real
// directory entries, an entry of exactly the written case first. Used by files, lookup and
// launch, so that all three find the same file for the same name.
#pragma once
#include <string>

#include "os/host/names/exact_paths.h"
#include "os/host/names/names.h"

// Resolves every component of path but the last to a host directory path (dir: "" for the
// current directory, else ending without a separator unless it is "/") and gives the last
// component as written (empty when path ends with a separator). False when path is empty
// or a directory component matches no entry; then *unlisted, when asked for, tells whether
// a folder on the way could not be listed, so that the component may exist in a spelling
// not tried. Each directory part, as written, is resolved once a generation of listings.
bool resolve_host_directory(const char* path, std::string* dir, std::string* last, bool* unlisted = nullptr);
