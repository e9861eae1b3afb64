// The main thread's stack reaches down to where the user's limit (RLIMIT_STACK) ends it. A
// command run from the deepest level needs the runner's buffers (several of a program
// path's full length), the lookup of its program, the launch's containers and the C
// library's calls below that level.
#include "platform/stack.h"

#include <stdint.h>

#include "os/host/stack_bounds.h"

namespace {

// What a command from the deepest level takes, as painting the stack below that level
// shows it for each kind of command line (a program found through PATH takes the most),
// with as much again to spare for other compilers and C libraries; the sanitizers' frames
// and reports, and the dynamic loader's lazy binding, take several times that.
// hostile.commands_at_the_deepest_level_run_under_small_stacks runs them there.
#if defined(__SANITIZE_ADDRESS__)
const uintptr_t COMMAND_RESERVE = 128 * 1024;
#else
const uintptr_t COMMAND_RESERVE = 48 * 1024;
#endif

// The lowest address the stack may reach, 0 until known; 1 when it cannot be known.
uintptr_t lowest;

}  // namespace

unsigned long stack_room(const void* here) {
    if (!lowest) {
        lowest = lowest_stack_address();
        if (!lowest) lowest = 1;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(here);
    if (lowest == 1) return ~0ul;
    return at > lowest + COMMAND_RESERVE ? at - lowest - COMMAND_RESERVE : 0;
}
