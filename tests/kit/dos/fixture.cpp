// The tail from the PSP and output through the platform's console.
#include "kit/dos/fixture.h"

#include "os/dos/dos.h"
#include "platform/console.h"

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
