// Output through DOS handles (INT 21h, 40h) and the end of the process (4Ch). The core
// already turns "\n" into CR LF, so the bytes go out unchanged, one write per call.
#include "platform/console.h"

#include "os/dos/dos.h"

void write_handle(int handle, const char* bytes, unsigned length) {
    if (!length) return;  // a write of no bytes would cut a redirected file off here
    DosRegs regs{0x4000, static_cast<uint16_t>(handle), static_cast<uint16_t>(length), near_offset(bytes), 0,
                 0};
    dos_call(regs);
}

void exit_process(int code) {
    DosRegs regs{static_cast<uint16_t>(0x4c00 | (code & 0xff)), 0, 0, 0, 0, 0};
    dos_call(regs);
    __builtin_unreachable();
}
