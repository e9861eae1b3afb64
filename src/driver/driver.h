// The program entry of the core: the platform's start-up code calls it with the arguments.
#pragma once

// Runs VEXIL; returns 0 after a normal run (every failure ends the process itself).
int vexil_main(int argc, char** argv);

// Resets every subsystem that keeps state between calls (the flags, the rule database, the
// search path table and the engine's nesting) to program start, for hosts that run the core
// many times in one process: the unit tests and the fuzzers. The scanner keeps none; the heap
// is the platform's own.
void reset_core();
