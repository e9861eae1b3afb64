// EXEC (INT 21h, 4B00h) with an explicit environment block, shared by VEXIL's launches
// and the test harness, which hands VEXIL an environment of its own making.
#pragma once
#include <stdint.h>

// Starts the program at path (at most 44 characters) with the tail (at most 126) and a
// copy of the environment block at segment environment; returns the launch status.
int exec_program(const char* path, const char* tail, uint16_t environment);
