// Allocation from the one heap for the records and texts that must exist: a shortage is
// fatal, so callers never test for it.
#pragma once
#include "platform/heap.h"

[[noreturn]] void out_of_memory();

// Heap allocation that halts with the out-of-memory message when the heap is exhausted.
// Inline: the parser makes a record for every name and every dependent.
inline void* checked_alloc(unsigned size) {
    void* block = heap_alloc(size);
    if (!block) out_of_memory();
    return block;
}
