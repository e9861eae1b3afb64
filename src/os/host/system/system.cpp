/*
 * Reads the monotonic clock, splits nanosecond counts and extracts stat fields, using only stack
 * buffers and no shared state.
 */
#include "os/host/system/system.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

long long monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

timespec timespec_of(long long ns) {
    // 1500000000 becomes 1 second and 500000000 nanoseconds; a negative ns would leave a negative
    // tv_nsec.
    return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

bool read_process_stat(pid_t pid, char* fields, size_t capacity) {
    char path[32], text[512];
    if (pid)
        snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    else
        snprintf(path, sizeof path, "/proc/self/stat");
    int handle = open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    ssize_t got = read(handle, text, sizeof text - 1);
    close(handle);
    if (got <= 0) return false;
    text[got] = '\0';
    const char* close_paren = strrchr(text, ')');
    if (!close_paren || close_paren[1] != ' ' || capacity == 0) return false;
    // Skipping ") " lands on the state letter; text longer than capacity is cut, yet still returns
    // true.
    snprintf(fields, capacity, "%s", close_paren + 2);
    return true;
}
