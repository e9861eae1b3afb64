// Reading files with CreateFileA and ReadFile: opened for reading only, shared with writers,
// never created; a directory cannot be opened this way. The size comes from the open handle.
// A handle fits an int: Windows keeps handle values within 32 bits so that they may be
// passed between 32- and 64-bit processes.
#include "platform/files.h"

#include <windows.h>

namespace {

HANDLE handle_of(int handle) { return LongToHandle(handle); }

}  // namespace

int file_open(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return file == INVALID_HANDLE_VALUE ? -1 : HandleToLong(file);
}

long file_size(int handle) {
    LARGE_INTEGER size;
    if (GetFileType(handle_of(handle)) != FILE_TYPE_DISK || !GetFileSizeEx(handle_of(handle), &size))
        return -1;
    // A size beyond what a long holds is reported as the largest, which the loader refuses.
    return size.QuadPart > 0x7fffffff ? 0x7fffffff : static_cast<long>(size.QuadPart);
}

unsigned file_read(int handle, char* buffer, unsigned capacity) {
    DWORD got = 0;
    if (!ReadFile(handle_of(handle), buffer, capacity, &got, nullptr)) return 0;
    return got;
}

void file_close(int handle) { CloseHandle(handle_of(handle)); }
