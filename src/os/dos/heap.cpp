// The heap: a bump allocator over the bytes between the end of the BSS and the stack
// reserve, both placed by the linker script. The emulator does not stop a program at the
// end of its segment, so every request is checked against that fixed limit.
#include "platform/heap.h"

extern "C" char __heap_start[], __heap_limit[];

namespace {

unsigned heap_used;

}  // namespace

void* heap_alloc(unsigned size) {
    unsigned free_bytes = static_cast<unsigned>(__heap_limit - __heap_start) - heap_used;
    if (size > free_bytes) return nullptr;
    void* block = __heap_start + heap_used;
    heap_used += size;
    return block;
}
