// The core's state back to program start, for hosts that run the core many times in one
// process (the unit tests and the fuzzers); a real run starts from that state already.
#pragma once

// Resets every subsystem that keeps state between calls: the flags, the rule database, the
// search path table and the engine's nesting. The scanner keeps none; the heap is the
// platform's own.
void reset_core();
