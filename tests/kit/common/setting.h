// The setting of a test program, shared by the DOS and Windows test kits: the runner writes
// it into each copy of a fixture program (an exit code, a file name, a word or two).
#pragma once
#include <stdint.h>

// The setting, NUL-terminated; the runner patches it after the marker "VEXIL-FIXTURE:".
const char* fixture_setting();

// The setting read as a decimal exit code of up to 32 bits; the digits end at the first
// non-digit.
uint32_t fixture_code();

// Whether the setting ends with word (" fcb", " log": what else the program prints).
bool setting_ends_with(const char* word);

// A stand-in processor's line: its tail after a leading "/c " (either case of the c).
const char* processor_line(const char* tail);
