// What the small test programs share: the setting the test runner writes into each copy
// of a program (in the common test kit), the tail, and plain output on standard output.
#pragma once
#include "kit/common/setting.h"

// The command tail at PSP offset 81h, up to its CR, copied into a buffer of 128 bytes.
void fixture_tail(char* tail);

void print(const char* text);
