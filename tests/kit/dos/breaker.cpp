// The break fixture: does what a user's key does, then asks DOS for the input status (0Bh),
// where DOS acts on it: setting 1 puts a Ctrl-C keystroke at the tail of the BIOS keyboard
// buffer, setting 2 does what the BIOS does for Ctrl-Break (bit 7 of 0040:0071, INT 1Bh).
// A DOS that stops the program never lets it print "[alive]"; one that goes on (DOSBox's
// own) does, and the program exits with 7.
#include "kit/dos/fixture.h"
#include "os/dos/dos.h"
#include "os/dos/start.h"

namespace {

enum : uint16_t {
    BIOS = 0x40,
    BUFFER_TAIL = 0x1c,
    BUFFER_START = 0x1e,
    BUFFER_END = 0x3e,
    BREAK_FLAG = 0x71
};

void put_bios_byte(uint16_t offset, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %1, %%fs:(%2)"
                 :
                 : "r"(BIOS), "q"(value), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

void press_ctrl_c() {
    uint16_t tail = static_cast<uint16_t>(far_byte(BIOS, BUFFER_TAIL) | far_byte(BIOS, BUFFER_TAIL + 1) << 8);
    put_bios_byte(tail, 0x03);                             // the character
    put_bios_byte(static_cast<uint16_t>(tail + 1), 0x2e);  // the scan code of C
    uint16_t next = static_cast<uint16_t>(tail + 2 == BUFFER_END ? BUFFER_START : tail + 2);
    put_bios_byte(BUFFER_TAIL, static_cast<uint8_t>(next));
    put_bios_byte(BUFFER_TAIL + 1, static_cast<uint8_t>(next >> 8));
}

void press_ctrl_break() {
    put_bios_byte(BREAK_FLAG, static_cast<uint8_t>(far_byte(BIOS, BREAK_FLAG) | 0x80));
    asm volatile("int $0x1b" ::: "memory");
}

}  // namespace

extern "C" int program_main() {
    if (fixture_code() == 2)
        press_ctrl_break();
    else
        press_ctrl_c();
    DosRegs status{0x0b00, 0, 0, 0, 0, 0};
    dos_call(status);
    print("[alive]\r\n");
    return 7;
}
