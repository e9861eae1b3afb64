// The toucher fixture: gives the file named by its setting the current time as its last
// write time, creating it empty when it is missing, and exits with 0.
#include "kit/win/fixture.h"

extern "C" void program_entry() {
    HANDLE file = CreateFileA(fixture_setting(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    bool touched = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &now);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (touched) ExitProcess(0);
    print("toucher: cannot write the file\r\n");
    ExitProcess(1);
}
