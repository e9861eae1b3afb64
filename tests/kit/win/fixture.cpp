// The tail from the raw command line and output with WriteFile.
#include "kit/win/fixture.h"

const char* fixture_tail() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {}
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    return *p == ' ' ? p + 1 : p;
}

void write_string(HANDLE file, const char* text) {
    DWORD n = 0, written;
    while (text[n]) ++n;
    WriteFile(file, text, n, &written, nullptr);
}

void print(const char* text) { write_string(GetStdHandle(STD_OUTPUT_HANDLE), text); }
