// The host build's start-up: a closed pipe on standard output must not kill VEXIL (write
// errors are ignored instead), a failed allocation anywhere in the host platform's library
// containers ends the run with the out-of-memory halt rather than an exception, and the
// environment it was started with is recorded. The reading-ahead workers allocate only what
// the C library takes for each thread it starts; in one shared arena the first worker, which
// starts the others, needs no arena of its own. VEXIL_READ_AHEAD sets the read-ahead.
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <new>

#include "base/output.h"
#include "driver/driver.h"
#include "os/host/jobs/jobs.h"
#include "os/host/read_ahead/read_ahead.h"

int main(int argc, char** argv) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    std::set_new_handler(out_of_memory);
    mallopt(M_ARENA_MAX, 1);
    record_environment(environ);
    set_read_ahead(read_ahead_named(getenv("VEXIL_READ_AHEAD")));
    return vexil_main(argc, argv);
}
