// The core's launch (platform/launch.h) on DOS: EXEC with the environment VEXIL was started
// with, and the processor's line after "/c ". A started program may change any folder, so
// what the folder passes found is dropped first.
#include "os/dos/dos.h"
#include "os/dos/exec.h"
#include "os/dos/folder_pass.h"
#include "platform/launch.h"

namespace {

enum { TAIL_LIMIT = 126, ENVIRONMENT_SEGMENT = 0x2c };

}  // namespace

LaunchStatus launch_program(const char* path, const char* tail) {
    forget_folder_passes();
    int status = exec_program(path, tail, psp_word(ENVIRONMENT_SEGMENT));
    return status == -1 ? LaunchStatus{false, 0} : LaunchStatus{true, static_cast<uint16_t>(status)};
}

LaunchStatus launch_processor(const char* path, const char* line) {
    char tail[TAIL_LIMIT + 1] = "/c ";
    unsigned length;
    // An empty COMSPEC names no processor.
    if (!*path || !copy_at_most(tail + 3, TAIL_LIMIT - 3, line, length)) return LaunchStatus{false, 0};
    return launch_program(path, tail);
}
