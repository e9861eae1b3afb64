// The host build's start-up: a closed pipe on standard output must not kill VEXIL (write
// errors are ignored instead), and the environment it was started with is recorded.
#include <signal.h>
#include <unistd.h>

#include "driver/driver.h"
#include "host_environment.h"

int main(int argc, char** argv) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    record_environment(environ);
    return vexil_main(argc, argv);
}
