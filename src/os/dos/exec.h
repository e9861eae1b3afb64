// EXEC (INT 21h, 4B00h) with an explicit environment block, shared by VEXIL's launches
// and the test harness, which hands VEXIL an environment of its own making and may leave
// it less memory.
#pragma once
#include <stdint.h>

// Cuts this program's memory block down to the paragraph above the memory it uses (4Ah),
// with a few bytes to spare, so that a program started next gets the rest, and ends the
// memory the heap may take there; false when DOS refused.
bool keep_own_memory();

// Copies text with its NUL when it has at most limit characters; its length goes to length.
bool copy_at_most(char* dest, unsigned limit, const char* text, unsigned& length);

// Starts the program at path (at most 44 characters) with the tail (at most 126) and a
// copy of the environment block at segment environment; returns the launch status.
int exec_program(const char* path, const char* tail, uint16_t environment);
