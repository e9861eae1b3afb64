// Console output straight to the file descriptors, with no buffering in between, so that
// VEXIL's messages stay in order with the output of the programs it starts.
#include "platform/console.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

void write_handle(int handle, const char* bytes, unsigned length) {
    while (length) {
        ssize_t written = write(handle, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe or a full disk: the output is dropped
        bytes += written;
        length -= static_cast<unsigned>(written);
    }
}

void exit_process(int code) { exit(code); }
