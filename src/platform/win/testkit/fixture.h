// What the small test programs for Windows share: the setting the test runner writes into
// each copy of a program (an exit code, a file name), the command line they were given, and
// plain output on standard output. Each program's entry point is program_entry.
#pragma once
#include <windows.h>

// The setting, NUL-terminated; the runner patches it after the marker "VEXIL-FIXTURE:".
const char* fixture_setting();

// The setting read as a decimal exit code of up to 32 bits; the digits end at the first
// non-digit.
DWORD fixture_code();

// The raw command line after the program's own name and the one blank that follows it:
// what a DOS program finds as its tail.
const char* fixture_tail();

void print(const char* text);
