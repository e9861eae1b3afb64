// What the small test programs share: the setting the test runner writes into each copy
// of a program (an exit code, a file name) and plain output on standard output.
#pragma once

// The setting, NUL-terminated; the runner patches it after the marker "VEXIL-FIXTURE:".
const char* fixture_setting();

// The setting read as a decimal exit code; the digits end at the first non-digit.
int fixture_code();

// The command tail at PSP offset 81h, up to its CR, copied into a buffer of 128 bytes.
void fixture_tail(char* tail);

void print(const char* text);
