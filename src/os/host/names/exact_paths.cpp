#include "os/host/names/exact_paths.h"

#include <sys/stat.h>

#include "base/names.h"
#include "base/text.h"

std::string join_host_path(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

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
        result.mtime_ns = static_cast<uint32_t>(st.st_mtim.tv_nsec);
    }
    return result;
}

bool exact_host_path(const char* pattern, char* host, size_t capacity) {
    const char* p = pattern;
    size_t length = 0;
    p += drive_length(p);
    if (is_path_separator(*p)) host[length++] = '/';
    for (;;) {
        const char* end = p;
        while (*end && !is_path_separator(*end)) ++end;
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
