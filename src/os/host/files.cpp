// Reading files: the path is resolved like every DOS-style path, the file opened read-only
// (never created, never written), and a directory refused.
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "os/host/host_path.h"

int file_open(const char* path) {
    std::string host;
    if (!resolve_host_path(path, &host)) return -1;
    int handle;
    do { handle = open(host.c_str(), O_RDONLY | O_CLOEXEC); } while (handle < 0 && errno == EINTR);
    if (handle < 0) return -1;
    struct stat st;
    if (fstat(handle, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(handle);
        return -1;
    }
    return handle;
}

long file_size(int handle) {
    struct stat st;
    if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

unsigned file_read(int handle, char* buffer, unsigned capacity) {
    ssize_t got;
    do { got = read(handle, buffer, capacity); } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<unsigned>(got) : 0;
}

void file_close(int handle) { close(handle); }
