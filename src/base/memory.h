// Allocation from the one heap for the records and texts that must exist: a shortage is
// fatal, so callers never test for it.
#pragma once

// Heap allocation that halts with the out-of-memory message when the heap is exhausted.
void* checked_alloc(unsigned size);

[[noreturn]] void out_of_memory();
