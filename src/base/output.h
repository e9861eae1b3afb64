// Formatted messages: the system's own small formatter, which knows %s, %d (an int) and %u
// (a uint32_t, the same 32 bits on every build). Every "\n" of a format goes out as CR LF,
// and a message goes out with one write as far as it fits.
#pragma once
#include "platform/console.h"
#include "platform/heap.h"

// The compiler checks the arguments against the format as it does for printf: a record's
// link (rules/link.h) must be passed as its pointer.
void say(int handle, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints a message on standard error and ends the run with exit code 255.
[[noreturn]] void halt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Halts with the out-of-memory message: the heap could not give what must exist.
[[noreturn]] void out_of_memory();

// A block of size bytes from the one heap, or the out-of-memory halt when it is exhausted, so
// callers never test for a shortage. Inline: the parser makes a record for every name.
inline void* alloc_or_halt(unsigned size) {
    void* block = heap_alloc(size);
    if (!block) out_of_memory();
    return block;
}
