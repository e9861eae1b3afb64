// The one heap: a bump allocator whose blocks live until the process ends.
#pragma once

// Returns size bytes, or nullptr when the heap is exhausted. Nothing is ever freed.
void* heap_alloc(unsigned size);
