// VEXIL's start on DOS: the command tail at PSP offset 81h, up to its first CR or LF, is
// split at runs of blanks and tabs into the argument vector (no quoting). The tail is
// copied first: launches later use the PSP's tail area as a temporary stack.
#include "driver/driver.h"
#include "os/dos/dos.h"
#include "os/dos/start.h"
#include "platform/console.h"

namespace {

enum { TAIL_OFFSET = 0x81, TAIL_BYTES = 127, MAX_ARGS = TAIL_BYTES / 2 + 2 };

char tail[TAIL_BYTES + 1];
char program_name[] = "VEXIL";
char* arguments[MAX_ARGS + 1];

bool is_blank(char c) { return c == ' ' || c == '\t'; }

#ifdef VEXIL_COUNT_DOS_CALLS
// "DOS calls: N" on standard output, N counting every call of the run and its exit.
void report_dos_calls() {
    uint32_t count = dos_calls + 1;  // the exit to come; not this report
    char text[] = "DOS calls: 0000000000\r\n";
    char* digit = text + 20;
    for (; digit >= text + 11; --digit, count /= 10) *digit = static_cast<char>('0' + count % 10);
    write_handle(HANDLE_OUT, text, sizeof text - 1);
}
#endif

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
#ifdef VEXIL_COUNT_DOS_CALLS
    int code = vexil_main(argc, arguments);
    report_dos_calls();
    return code;
#else
    return vexil_main(argc, arguments);
#endif
}
