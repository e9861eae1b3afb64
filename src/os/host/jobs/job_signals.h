// The signals that reach VEXIL while a program it started runs. A signal from the terminal
// (Ctrl-C, Ctrl-\, a hangup) or one sent to VEXIL's whole process group has reached the
// program already; one sent to VEXIL alone is passed on to the program and the processes it
// started. SIGINT then takes its course through the program's status; after SIGTERM, SIGHUP
// or SIGQUIT VEXIL waits for the program and ends by the same signal, without a core file.
// A signal VEXIL was started with ignored is neither held nor passed on, and every program
// starts with it ignored.
#pragma once
#include <signal.h>
#include <sys/types.h>

// Blocks the signals that are passed on, and SIGCHLD, until the wait takes them; called
// before the program is started, so that no signal is lost while it starts.
void hold_job_signals();

// The signal mask the program starts with: VEXIL's own from before hold_job_signals.
const sigset_t* program_signal_mask();

// The signals whose disposition the program's start sets to the default before its exec:
// those VEXIL handles, and those it ignores for its own sake, that it was not started with
// ignored. Every other signal reaches the exec as VEXIL was started with it.
struct DefaultSignals {
    int numbers[8];
    unsigned count;
};
const DefaultSignals& program_default_signals();

// Waits for the program's end and gives its wait status; false when it cannot be read.
bool wait_for_job(pid_t program, int* wait_status);

// Restores the dispositions and the mask of before hold_job_signals. When SIGTERM, SIGHUP or
// SIGQUIT came meanwhile, VEXIL ends here, by that signal.
void release_job_signals();

// Whether a process slot can be freed for a program whose start found none; then the start
// may be tried once more.
bool free_a_process_slot();
