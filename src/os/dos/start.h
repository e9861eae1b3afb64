// The entry of every .COM program of the DOS build: the stub in start.cpp prepares the
// machine and calls program_main, whose result becomes the exit code (INT 21h, 4Ch).
#pragma once
#include <stdint.h>

extern "C" int program_main();

// Offsets in the data segment, set by the start: the end of the memory the run may use (4
// bytes below the end of the segment or of the memory block), and the end of what it uses,
// the top of the heap (its start, above the stack, until a block is taken). The heap takes
// its blocks between the two; a launch keeps the block up to what is used and brings the
// end down with it.
extern "C" uint32_t memory_end, memory_used;
