// The system room of the host adapter: what the other rooms take of Linux beyond their own
// calls, written once. It uses no other room.
#pragma once
#include <stddef.h>
#include <sys/types.h>
#include <time.h>

// Nanoseconds on the monotonic clock. Any thread may call it.
long long monotonic_ns();

// ns nanoseconds as a timespec, as the timed waits take a time: a moment on the monotonic
// clock, or a span.
timespec timespec_of(long long ns);

// The fields of /proc/PID/stat (pid 0: this process) after the process's name, from the
// state on ("S 1 1 ..."), NUL-ended in fields (capacity bytes); false when it cannot be read.
// The name may hold blanks and parentheses, so the fields begin after its last ")". Touches no
// heap, so any thread may call it.
bool read_process_stat(pid_t pid, char* fields, size_t capacity);
