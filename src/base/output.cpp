// Formats into a fixed chunk on the stack and writes it out, so no output is ever buffered
// across messages and nothing is allocated.
#include "base/output.h"

#include <stdarg.h>
#include <stdint.h>

#include "platform/traits.h"

namespace {

struct Sink {
    int handle;
    unsigned used;
    char bytes[OUTPUT_CHUNK];
};

void flush(Sink& sink) {
    if (sink.used) write_handle(sink.handle, sink.bytes, sink.used);
    sink.used = 0;
}

void put(Sink& sink, char c) {
    if (sink.used == sizeof sink.bytes) flush(sink);
    sink.bytes[sink.used++] = c;
}

void put_text(Sink& sink, const char* text) {
    while (*text) put(sink, *text++);
}

void put_unsigned(Sink& sink, uint32_t value) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) put(sink, digits[--count]);
}

// An int holds at most 32 bits on every build, so its magnitude fits the unsigned digits.
void put_number(Sink& sink, int value) {
    if (value < 0) put(sink, '-');
    put_unsigned(sink, value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value));
}

void format_to(int handle, const char* format, va_list args) {
    Sink sink;
    sink.handle = handle;
    sink.used = 0;
    for (const char* p = format; *p; ++p) {
        if (*p == '\n') {
            put(sink, '\r');
            put(sink, '\n');
        } else if (*p == '%' && p[1] == 's') {
            put_text(sink, va_arg(args, const char*));
            ++p;
        } else if (*p == '%' && p[1] == 'd') {
            put_number(sink, va_arg(args, int));
            ++p;
        } else if (*p == '%' && p[1] == 'u') {
            put_unsigned(sink, va_arg(args, uint32_t));
            ++p;
        } else {
            put(sink, *p);
        }
    }
    flush(sink);
}

}  // namespace

void say(int handle, const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_to(handle, format, args);
    va_end(args);
}

void halt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_to(HANDLE_ERR, format, args);
    va_end(args);
    exit_process(255);
}

void out_of_memory() { halt("Halting - Out of memory,  makefile too large\n"); }
