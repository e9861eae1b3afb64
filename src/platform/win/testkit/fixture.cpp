// The setting lives in a volatile array so the compiler keeps its bytes in the image,
// where the runner finds the marker and overwrites what follows it.
#include "fixture.h"

extern "C" volatile const char fixture_parameter[80] = "VEXIL-FIXTURE:";

namespace {

enum { MARKER_LENGTH = 14, SETTING_SIZE = 80 - MARKER_LENGTH };

char setting[SETTING_SIZE];

}  // namespace

const char* fixture_setting() {
    for (unsigned i = 0; i < SETTING_SIZE - 1; ++i) setting[i] = fixture_parameter[MARKER_LENGTH + i];
    return setting;
}

DWORD fixture_code() {
    DWORD code = 0;
    for (const char* p = fixture_setting(); *p >= '0' && *p <= '9'; ++p) code = code * 10 + static_cast<DWORD>(*p - '0');
    return code;
}

const char* fixture_tail() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {
        }
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    return *p == ' ' ? p + 1 : p;
}

void print(const char* text) {
    DWORD n = 0, written;
    while (text[n]) ++n;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, n, &written, nullptr);
}
