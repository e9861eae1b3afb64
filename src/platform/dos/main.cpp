// VEXIL's start on DOS: the command tail at PSP offset 81h, up to its first CR or LF, is
// split at runs of blanks and tabs into the argument vector (no quoting). The tail is
// copied first: launches later use the PSP's tail area as a temporary stack.
#include "driver/driver.h"
#include "dos.h"
#include "start.h"

namespace {

enum { TAIL_OFFSET = 0x81, TAIL_BYTES = 127, MAX_ARGS = TAIL_BYTES / 2 + 2 };

char tail[TAIL_BYTES + 1];
char program_name[] = "VEXIL";
char* arguments[MAX_ARGS + 1];

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int program_main() {
    unsigned length = 0;
    for (; length < TAIL_BYTES; ++length) {
        char c = static_cast<char>(psp_byte(static_cast<uint16_t>(TAIL_OFFSET + length)));
        if (c == '\r' || c == '\n') break;
        tail[length] = c;
    }
    int argc = 0;
    arguments[argc++] = program_name;
    for (unsigned i = 0; i < length;) {
        if (is_blank(tail[i])) {
            tail[i++] = '\0';
            continue;
        }
        arguments[argc++] = tail + i;
        while (i < length && !is_blank(tail[i])) ++i;
    }
    return vexil_main(argc, arguments);
}
