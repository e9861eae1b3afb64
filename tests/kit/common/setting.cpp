// The setting lives in a volatile array so the compiler keeps its bytes in the image,
// where the runner finds the marker and overwrites what follows it.
#include "kit/common/setting.h"

extern "C" volatile const char fixture_parameter[80] = "VEXIL-FIXTURE:";

namespace {

enum { MARKER_LENGTH = 14, SETTING_SIZE = 80 - MARKER_LENGTH };

char setting[SETTING_SIZE];

unsigned length_of(const char* text) {
    unsigned n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

const char* fixture_setting() {
    for (unsigned i = 0; i < SETTING_SIZE - 1; ++i) setting[i] = fixture_parameter[MARKER_LENGTH + i];
    return setting;
}

uint32_t fixture_code() {
    uint32_t code = 0;
    for (const char* p = fixture_setting(); *p >= '0' && *p <= '9'; ++p)
        code = code * 10 + static_cast<uint32_t>(*p - '0');
    return code;
}

bool setting_ends_with(const char* word) {
    const char* text = fixture_setting();
    unsigned n = length_of(text), m = length_of(word);
    if (n < m) return false;
    for (unsigned i = 0; i < m; ++i)
        if (text[n - m + i] != word[i]) return false;
    return true;
}

const char* processor_line(const char* tail) {
    if (tail[0] == '/' && (tail[1] == 'c' || tail[1] == 'C') && tail[2] == ' ') return tail + 3;
    return tail;
}
