// What the small test programs for Windows share: the setting the test runner writes into
// each copy of a program (in the common test kit), the command line they were given, and
// plain output on standard output. Each program's entry point is program_entry.
#pragma once
#include <windows.h>

#include "kit/common/setting.h"

// The raw command line after the program's own name and the one blank that follows it:
// what a DOS program finds as its tail.
const char* fixture_tail();

// Writes the NUL-terminated text to file in one write.
void write_string(HANDLE file, const char* text);

void print(const char* text);
