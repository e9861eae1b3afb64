// Formatted messages: the system's own small formatter (%s and %d only). Every "\n" of a
// format goes out as CR LF, and a message goes out with one write as far as it fits.
#pragma once
#include "platform/console.h"

void say(int handle, const char* format, ...);

// Prints a message on standard error and ends the run with exit code 255.
[[noreturn]] void halt(const char* format, ...);
