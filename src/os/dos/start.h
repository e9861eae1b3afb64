// The entry of every .COM program of the DOS build: the stub in start.cpp prepares the
// machine and calls program_main, whose result becomes the exit code (INT 21h, 4Ch).
#pragma once
#include <stdint.h>

extern "C" int program_main();

// The offset of the stack top in the data segment, 4 bytes below its end or the end of the
// memory block, set by the start: the heap ends the stack reserve below it, and a launch
// keeps the block up to it.
extern "C" uint32_t stack_top;
