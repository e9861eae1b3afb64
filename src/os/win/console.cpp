// Console output with WriteFile on the standard handles, unbuffered, one write per message
// (repeated only for the rest of a partial write to a pipe), and the end of the process.
#include "platform/console.h"

#include <windows.h>

void write_handle(int handle, const char* bytes, unsigned length) {
    HANDLE out = GetStdHandle(handle == HANDLE_ERR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    while (length) {
        DWORD written = 0;
        // A closed pipe or a full disk: the output is dropped.
        if (!WriteFile(out, bytes, length, &written, nullptr) || !written) return;
        bytes += written;
        length -= written;
    }
}

void exit_process(int code) { ExitProcess(static_cast<UINT>(code)); }
