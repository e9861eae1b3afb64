// Resolution walks the components left to right. An entry of exactly the written name is
// taken at once (one lstat, no listing); otherwise the directory's cached listing is
// searched by upper-cased name, and the first of equal names in byte order is taken.
// "." and ".." are kept as written.
#include "os/host/host_path.h"

#include <sys/stat.h>

#include "base/text.h"
#include "os/common/dos_names.h"
#include "os/host/dir_listing.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The real name, within host directory dir, of the entry written as name; false when none.
bool match_component(const std::string& dir, const std::string& name, std::string* real) {
    if (name == "." || name == "..") {
        *real = name;
        return true;
    }
    struct stat st;
    if (lstat(join_host_path(dir, name).c_str(), &st) == 0) {
        *real = name;
        return true;
    }
    const Listing& listing = list_directory(dir);
    uint32_t first = first_equal_name(listing, name.c_str(), name.size());
    if (first == NO_ENTRY) return false;
    *real = listing.entries[first].name;
    return true;
}

}  // namespace

std::string join_host_path(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool resolve_host_directory(const char* path, std::string* dir, std::string* last) {
    if (!path || !*path) return false;
    const char* p = path;
    std::string resolved;
    if (is_letter(p[0]) && p[1] == ':') {
        p += 2;
        if (is_separator(*p)) resolved = "/";
    } else if (is_separator(*p)) {
        resolved = "/";
    }
    // Whole components at a time: a plain name, the most common path, is copied just once.
    for (;;) {
        const char* end = p;
        while (*end && !is_separator(*end)) ++end;
        if (!*end) {
            *dir = std::move(resolved);
            last->assign(p, end);
            return true;
        }
        // A separator ends a directory component; repeated separators count as one.
        if (end > p) {
            std::string real;
            if (!match_component(resolved, std::string(p, end), &real)) return false;
            resolved = join_host_path(resolved, real);
        }
        p = end + 1;
    }
}

bool plain_last_component(const char* pattern, const char** last) {
    *last = last_component(pattern);
    for (const char* p = *last; *p; ++p)
        if (*p == '*' || *p == '?') return false;
    return **last && **last != '.';
}

const char* last_component(const char* pattern) { return pattern + last_component_at(pattern); }

std::string upper_ascii(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = upper_letter(c);
    return upper;
}

HostStat stat_host(const char* host) {
    HostStat result{};
    struct stat st;
    if (stat(host, &st) == 0) {
        result.exists = true;
        result.regular = S_ISREG(st.st_mode);
        result.size = static_cast<uint32_t>(st.st_size);
        result.mtime = static_cast<long long>(st.st_mtim.tv_sec);
    }
    return result;
}

bool exact_host_path(const char* pattern, char* host, size_t capacity) {
    const char* p = pattern;
    size_t length = 0;
    if (is_letter(p[0]) && p[1] == ':') p += 2;
    if (is_separator(*p)) host[length++] = '/';
    for (;;) {
        const char* end = p;
        while (*end && !is_separator(*end)) ++end;
        bool component = end > p;
        if (component) {
            bool slash = length && host[length - 1] != '/';
            if (length + slash + static_cast<size_t>(end - p) >= capacity) return false;
            if (slash) host[length++] = '/';
            while (p < end) host[length++] = *p++;
        }
        host[length] = '\0';
        if (!*end) return component;
        p = end + 1;
    }
}

bool resolve_host_path(const char* path, std::string* host) {
    std::string dir, last, real;
    if (!resolve_host_directory(path, &dir, &last) || last.empty()) return false;
    if (!match_component(dir, last, &real)) return false;
    *host = join_host_path(dir, real);
    return true;
}
