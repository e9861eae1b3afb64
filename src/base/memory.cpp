// The halting side of the heap: what the reader and the rule database allocate.
#include "base/memory.h"

#include "base/output.h"

void out_of_memory() { halt("Halting - Out of memory,  makefile too large\n"); }
