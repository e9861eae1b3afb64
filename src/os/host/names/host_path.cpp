// Resolution walks the components left to right. A directory listed in this generation
// answers at once; otherwise an entry of exactly the written name is taken with one lstat,
// and one that misses so is found by the directory's listing or by an lstat of each other
// spelling, whichever costs less: the first of equal names in byte order either way. "." and
// ".." are kept as written. A path's directory part is resolved once a generation.
#include "os/host/names/host_path.h"

#include <sys/stat.h>

#include <unordered_map>

#include "base/names.h"
#include "base/text.h"
#include "os/host/names/dir_listing.h"
#include "os/host/names/spellings.h"

namespace {

// The entry of listing named name, of exactly that name first, else the first of its equal
// names in byte order; NO_ENTRY when none.
uint32_t entry_named(const Listing& listing, const std::string& name) {
    uint32_t first = first_equal_name(listing, name.c_str(), name.size());
    uint32_t exact = exact_equal_name(listing, first, name);
    return exact != NO_ENTRY ? exact : first;
}

bool exists(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

// The first other spelling of name, in byte order, that exists in host directory dir.
bool exists_spelled_otherwise(const std::string& dir, const std::string& name, uint64_t others,
                              std::string* real) {
    uint64_t written = spelling_number(name.c_str(), name.size());
    std::string spelling = name;
    for (uint64_t number = 0; number <= others; ++number) {
        if (number == written) continue;
        spell(name.c_str(), name.size(), number, &spelling[0]);
        if (exists(join_host_path(dir, spelling))) {
            *real = spelling;
            return true;
        }
    }
    return false;
}

// The real name, within host directory dir, of the entry written as name; false when none,
// and then *unlisted set when dir could not be listed, so that the entry may still exist.
bool match_component(const std::string& dir, const std::string& name, std::string* real, bool* unlisted) {
    if (name == "." || name == "..") {
        *real = name;
        return true;
    }
    const Listing* listing = current_listing(dir);
    if (!listing || listing->unreadable) {
        if (exists(join_host_path(dir, name))) {
            *real = name;
            return true;
        }
        uint64_t others = other_spellings(name.c_str(), name.size());
        listing = listing_for_miss(dir, others, nullptr);
        if (!listing) return exists_spelled_otherwise(dir, name, others, real);
    }
    uint32_t found = entry_named(*listing, name);
    if (found == NO_ENTRY) {
        *unlisted = listing->unreadable;
        return false;
    }
    *real = listing->entries[found].name;
    return true;
}

// A path's directory part as written, resolved in the generation named.
struct ResolvedDirectory {
    uint32_t generation;
    bool found;
    bool unlisted;  // not found, where a folder on the way could not be listed
    std::string dir;
};
std::unordered_map<std::string, ResolvedDirectory> resolved_directories;

// Resolves the directory part of a path, written as part (a drive, and components each
// ended by a separator), to a host directory path; false as match_component is.
bool resolve_part(const std::string& part, std::string* dir, bool* unlisted) {
    const char* p = part.c_str();
    std::string resolved;
    p += drive_length(p);
    if (is_path_separator(*p)) resolved = "/";
    for (;;) {
        const char* end = p;
        while (*end && !is_path_separator(*end)) ++end;
        if (!*end) break;
        // A separator ends a directory component; repeated separators count as one.
        if (end > p) {
            std::string real;
            if (!match_component(resolved, std::string(p, end), &real, unlisted)) return false;
            resolved = join_host_path(resolved, real);
        }
        p = end + 1;
    }
    *dir = std::move(resolved);
    return true;
}

}  // namespace

bool resolve_host_directory(const char* path, std::string* dir, std::string* last, bool* unlisted) {
    if (!path || !*path) return false;
    unsigned at = last_component_at(path);
    last->assign(path + at);
    if (!at) {
        dir->clear();
        return true;
    }
    ResolvedDirectory& known = resolved_directories[std::string(path, at)];
    if (known.generation != listing_generation()) {
        known.generation = listing_generation();
        known.unlisted = false;
        known.found = resolve_part(std::string(path, at), &known.dir, &known.unlisted);
    }
    if (known.found) *dir = known.dir;
    if (unlisted) *unlisted = known.unlisted;
    return known.found;
}

bool resolve_host_path(const char* path, std::string* host) {
    std::string dir, last, real;
    bool unlisted;
    if (!resolve_host_directory(path, &dir, &last) || last.empty()) return false;
    if (!match_component(dir, last, &real, &unlisted)) return false;
    *host = join_host_path(dir, real);
    return true;
}
