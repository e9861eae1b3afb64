// The heap: a bump allocator over the bytes between the end of the BSS, placed by the
// linker script, and the stack reserve below the stack top the start chose. The emulator
// does not stop a program at the end of its memory, so every request is checked against
// that limit.
#include "platform/heap.h"

#include "os/dos/heap_mark.h"
#include "os/dos/start.h"

extern "C" char __heap_start[], __stack_reserve[];

namespace {

unsigned heap_used;

}  // namespace

void* heap_alloc(unsigned size) {
    unsigned limit = stack_top - reinterpret_cast<uintptr_t>(__stack_reserve);
    unsigned free_bytes = limit - reinterpret_cast<uintptr_t>(__heap_start) - heap_used;
    if (size > free_bytes) return nullptr;
    void* block = __heap_start + heap_used;
    heap_used += size;
    return block;
}

unsigned heap_mark() { return heap_used; }

void heap_release(unsigned mark) {
    if (mark < heap_used) heap_used = mark;
}

unsigned heap_in_use() { return reinterpret_cast<uintptr_t>(__heap_start) + heap_used; }
