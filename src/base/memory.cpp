// The halting side of the heap: what the reader and the rule database allocate.
#include "base/memory.h"

#include "base/output.h"
#include "platform/heap.h"

void out_of_memory() { halt("Halting - Out of memory,  makefile too large\n"); }

void* checked_alloc(unsigned size) {
    void* block = heap_alloc(size);
    if (!block) out_of_memory();
    return block;
}
