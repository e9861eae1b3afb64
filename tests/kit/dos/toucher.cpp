// The toucher fixture: gives the file named by its setting the current date and time and
// exits with 0. The emulator ignores the set-stamp call (5701h), so the file is written:
// its first byte is written back in place, and an empty or missing file is created anew.
#include "kit/dos/fixture.h"
#include "os/dos/dos.h"
#include "os/dos/start.h"

namespace {

bool create_empty(const char* path) {
    DosRegs create{0x3c00, 0, 0, near_offset(path), 0, 0};
    if (dos_call(create)) return false;
    DosRegs close{0x3e00, create.ax, 0, 0, 0, 0};
    dos_call(close);
    return true;
}

bool touch(const char* path) {
    DosRegs open{0x3d02, 0, 0, near_offset(path), 0, 0};
    if (dos_call(open)) return create_empty(path);
    uint16_t handle = open.ax;
    char byte;
    DosRegs read{0x3f00, handle, 1, near_offset(&byte), 0, 0};
    bool empty = dos_call(read) || read.ax != 1;
    bool written = false;
    if (!empty) {
        DosRegs rewind{0x4200, handle, 0, 0, 0, 0};
        DosRegs write{0x4000, handle, 1, near_offset(&byte), 0, 0};
        written = !dos_call(rewind) && !dos_call(write) && write.ax == 1;
    }
    DosRegs close{0x3e00, handle, 0, 0, 0, 0};
    dos_call(close);
    return empty ? create_empty(path) : written;
}

}  // namespace

extern "C" int program_main() {
    const char* path = fixture_setting();
    if (touch(path)) return 0;
    print("toucher: cannot write the file\r\n");
    return 1;
}
