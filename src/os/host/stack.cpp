// The main thread's stack reaches down to where the user's limit (RLIMIT_STACK) ends it;
// glibc works that place out from the limit and /proc/self/maps. A command run from the
// deepest level needs the runner's buffers, the launch's containers and the C library's
// calls below that level.
#include "platform/stack.h"

#include <pthread.h>
#include <stdint.h>

namespace {

// A command from the deepest level takes about 4 KB; the sanitizers' frames, their reports
// and the dynamic loader's lazy binding take several times that.
#if defined(__SANITIZE_ADDRESS__)
const uintptr_t COMMAND_RESERVE = 128 * 1024;
#else
const uintptr_t COMMAND_RESERVE = 16 * 1024;
#endif

// The lowest address the stack may reach, 0 until known; 1 when it cannot be known.
uintptr_t lowest;

}  // namespace

unsigned long stack_room(const void* here) {
    if (!lowest) {
        lowest = 1;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* address;
            size_t size;
            if (pthread_attr_getstack(&attributes, &address, &size) == 0)
                lowest = reinterpret_cast<uintptr_t>(address);
            pthread_attr_destroy(&attributes);
        }
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(here);
    if (lowest == 1) return ~0ul;
    return at > lowest + COMMAND_RESERVE ? at - lowest - COMMAND_RESERVE : 0;
}
