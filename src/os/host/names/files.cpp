// Reading files: the path is resolved like every DOS-style path, the file opened read-only
// (never created, never written), and a directory refused. A path that names a file
// exactly as written is what the resolution would give, so it is opened at once; the
// listings of a case-insensitive resolution are read only when that fails. The size the
// refusal of a directory reads is kept for file_size, so an open file is looked at once.
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "os/host/names/host_path.h"

namespace {

// The handle file_open gave last while it is open, and its size (-1: none).
int sized_handle = -1;
long sized_length;

int open_read_only(const char* host) {
    int handle;
    do { handle = open(host, O_RDONLY | O_CLOEXEC); } while (handle < 0 && errno == EINTR);
    return handle;
}

long size_of(const struct stat& st) { return S_ISREG(st.st_mode) ? static_cast<long>(st.st_size) : -1; }

}  // namespace

int file_open(const char* path) {
    char exact[PATH_MAX];
    bool written = exact_host_path(path, exact, sizeof exact);
    int handle = written ? open_read_only(exact) : -1;
    if (handle < 0 && (!written || errno == ENOENT || errno == ENOTDIR)) {
        std::string host;
        if (!resolve_host_path(path, &host)) return -1;
        handle = open_read_only(host.c_str());
    }
    if (handle < 0) return -1;
    struct stat st;
    if (fstat(handle, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(handle);
        return -1;
    }
    sized_handle = handle;
    sized_length = size_of(st);
    return handle;
}

long file_size(int handle) {
    if (handle == sized_handle) return sized_length;
    struct stat st;
    return fstat(handle, &st) == 0 ? size_of(st) : -1;
}

unsigned file_read(int handle, char* buffer, unsigned capacity) {
    ssize_t got;
    do { got = read(handle, buffer, capacity); } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<unsigned>(got) : 0;
}

void file_close(int handle) {
    if (handle == sized_handle) sized_handle = -1;
    close(handle);
}
