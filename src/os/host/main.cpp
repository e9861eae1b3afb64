// The host build's start-up: descriptors 0, 1 and 2 are made sure of before anything is
// opened, the signals VEXIL was started with are read before it sets its own, a failed
// allocation anywhere in the host platform's library containers ends the run with the
// out-of-memory halt rather than an exception, the environment it was started with is
// recorded and VEXIL_READ_AHEAD sets the read-ahead. The reading-ahead workers allocate only
// what the C library takes for each thread it starts; in one shared arena the first worker,
// which starts the others, needs no arena of its own.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <new>

#include "base/output.h"
#include "driver/driver.h"
#include "os/host/jobs/jobs.h"
#include "os/host/read_ahead/read_ahead.h"

namespace {

// Opens each of descriptors 0, 1 and 2 that VEXIL was started without on /dev/null, so that
// every descriptor VEXIL opens lies above them: one opened in the place of standard output
// would take VEXIL's echo, and a program would find a standard handle holding it. Where
// there is no /dev/null, a descriptor that takes no reads or writes stands there instead.
void open_standard_handles() {
    pollfd handles[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    if (poll(handles, 3, 0) <= 0) return;
    // Each open takes the lowest free descriptor: the closed ones, in turn.
    for (const pollfd& handle : handles)
        if (handle.revents & POLLNVAL && open("/dev/null", O_RDWR) < 0) open("/", O_PATH);
}

}  // namespace

int main(int argc, char** argv) {
    open_standard_handles();
    take_start_signals();
    std::set_new_handler(out_of_memory);
    mallopt(M_ARENA_MAX, 1);
    record_environment(environ);
    set_read_ahead(read_ahead_named(getenv("VEXIL_READ_AHEAD")));
    return vexil_main(argc, argv);
}
