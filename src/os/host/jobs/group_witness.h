// The witness: a child of VEXIL in its process group that blocks every signal and does
// nothing but answer, so that a signal sent to the whole group stays pending in it, while one
// sent to VEXIL alone never reaches it. VEXIL ends and reaps it before VEXIL itself ends;
// ps shows it as vexil-witness.
#pragma once
#include <sys/types.h>

// Starts the witness unless it runs or could not be started before; false when there is none:
// no process slot was free, or a tight limit on the user's processes binds VEXIL, where the
// witness would take a slot that a program's own children may need.
bool start_witness();

// Whether signal_number reached the witness since it was last asked about it; consumes it.
// False when there is no witness or it does not answer at once.
bool witness_took(int signal_number);

// Ends the witness for good and reaps it, freeing its process slot; false when there was
// none. Async-signal-safe, for a handler that ends VEXIL.
bool end_witness();

// The witness's pid, 0 when there is none.
pid_t witness_pid();

// Tells the witness module that its process was reaped.
void witness_reaped(pid_t pid);
