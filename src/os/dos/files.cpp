// Files through DOS handles: open for reading (3Dh), read (3Fh), close (3Eh). The size
// comes from seeking to the end and back (42h); a device (IOCTL 4400h) has none, but for
// NUL, which DOS marks as such and which is empty (DOSBox's gives as many zeros as asked
// for). A file just opened stands at its start, so its position need not be asked for
// first.
#include "platform/files.h"

#include "os/dos/dos.h"

namespace {

enum : uint16_t { DEVICE_BIT = 0x80, NUL_DEVICE_BIT = 0x04 };

int fresh = -1;  // the handle last opened, while nothing has been read from it

bool seek(int handle, uint16_t method, uint16_t high, uint16_t low, long& position) {
    DosRegs regs{static_cast<uint16_t>(0x4200 | method), static_cast<uint16_t>(handle), high, low, 0, 0};
    if (dos_call(regs)) return false;
    position = static_cast<long>((static_cast<uint32_t>(regs.dx) << 16) | regs.ax);
    return true;
}

}  // namespace

int file_open(const char* path) {
    DosRegs regs{0x3d00, 0, 0, near_offset(path), 0, 0};
    if (dos_call(regs)) return -1;
    fresh = regs.ax;
    return regs.ax;
}

long file_size(int handle) {
    DosRegs info{0x4400, static_cast<uint16_t>(handle), 0, 0, 0, 0};
    if (dos_call(info)) return -1;
    if (info.dx & DEVICE_BIT) return (info.dx & NUL_DEVICE_BIT) ? 0 : -1;
    long here = 0, end;
    if ((handle != fresh && !seek(handle, 1, 0, 0, here)) || !seek(handle, 2, 0, 0, end)) return -1;
    long back;
    seek(handle, 0, static_cast<uint16_t>(here >> 16), static_cast<uint16_t>(here), back);
    return end;
}

unsigned file_read(int handle, char* buffer, unsigned capacity) {
    if (handle == fresh) fresh = -1;
    DosRegs regs{
        0x3f00, static_cast<uint16_t>(handle), static_cast<uint16_t>(capacity), near_offset(buffer), 0, 0};
    return dos_call(regs) ? 0 : regs.ax;
}

void file_close(int handle) {
    if (handle == fresh) fresh = -1;
    DosRegs regs{0x3e00, static_cast<uint16_t>(handle), 0, 0, 0, 0};
    dos_call(regs);
}
