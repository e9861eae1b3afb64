// Loads the makefile into one writable text block, resolving the character conventions in
// a single pass: comments, backslash escapes, continuations, carriage returns, Ctrl-Z.
#pragma once
#include "reader/scanner.h"

// Returns a new input source over the whole text; every failure ends the run.
InputSource* load_makefile(const char* name);
