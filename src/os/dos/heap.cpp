// The heap: a bump allocator over the bytes between its start, placed by the linker script
// above the stack, and the end of the memory the run may use. The emulator does not stop a
// program at the end of its memory, so every request is checked against that end.
#include "platform/heap.h"

#include "os/dos/heap_mark.h"
#include "os/dos/start.h"

void* heap_alloc(unsigned size) {
    if (size > memory_end - memory_used) return nullptr;
    void* block = reinterpret_cast<void*>(static_cast<uintptr_t>(memory_used));
    memory_used += size;
    return block;
}

unsigned heap_mark() { return memory_used; }

void heap_release(unsigned mark) {
    if (mark < memory_used) memory_used = mark;
}
