// The setting lives in a volatile array so the compiler keeps its bytes in the image,
// where the runner finds the marker and overwrites what follows it.
#include "fixture.h"

#include "dos.h"
#include "platform/console.h"

extern "C" volatile const char fixture_parameter[80] = "VEXIL-FIXTURE:";

namespace {

enum { MARKER_LENGTH = 14, SETTING_SIZE = 80 - MARKER_LENGTH };

char setting[SETTING_SIZE];

}  // namespace

const char* fixture_setting() {
    for (unsigned i = 0; i < SETTING_SIZE - 1; ++i) setting[i] = fixture_parameter[MARKER_LENGTH + i];
    return setting;
}

int fixture_code() {
    int code = 0;
    for (const char* p = fixture_setting(); *p >= '0' && *p <= '9'; ++p) code = code * 10 + (*p - '0');
    return code;
}

void fixture_tail(char* tail) {
    unsigned n = 0;
    for (; n < 127; ++n) {
        char c = static_cast<char>(psp_byte(static_cast<uint16_t>(0x81 + n)));
        if (c == '\r') break;
        tail[n] = c;
    }
    tail[n] = '\0';
}

void print(const char* text) {
    unsigned n = 0;
    while (text[n]) ++n;
    write_handle(HANDLE_OUT, text, n);
}
