// The toucher fixture: gives the file named by its setting a last write time, creating it
// empty when it is missing, and exits with 0. The time is now, or the file time (100 ns
// ticks since 1601) that the setting names in decimal after the file's name and a blank.
#include "base/text.h"
#include "kit/win/fixture.h"

namespace {

// Splits the setting at its last blank when decimal digits follow it: the file time they
// name, in time; false, and the setting left whole, when none do.
bool chosen_time(char* setting, FILETIME* time) {
    char* blank = nullptr;
    for (char* p = setting; *p; ++p)
        if (*p == ' ') blank = p;
    if (!blank || !blank[1]) return false;
    unsigned long long ticks = 0;
    for (const char* p = blank + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        ticks = ticks * 10 + static_cast<unsigned>(*p - '0');
    }
    *blank = '\0';
    time->dwLowDateTime = static_cast<DWORD>(ticks);
    time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return true;
}

}  // namespace

extern "C" void program_entry() {
    char path[80];
    text_copy(path, fixture_setting());
    FILETIME time;
    if (!chosen_time(path, &time)) GetSystemTimeAsFileTime(&time);
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool touched = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &time);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (touched) ExitProcess(0);
    print("toucher: cannot write the file\r\n");
    ExitProcess(1);
}
