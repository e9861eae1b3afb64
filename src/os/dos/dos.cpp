// The few instructions C++ cannot say: the INT 21h gate, PSP reads and far reads; and the
// transfer area, set only when it changes.
#include "os/dos/dos.h"

#ifdef VEXIL_COUNT_DOS_CALLS
uint32_t dos_calls;
#endif

bool dos_call(DosRegs& regs) {
#ifdef VEXIL_COUNT_DOS_CALLS
    ++dos_calls;
#endif
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(regs.ax), "+b"(regs.bx), "+c"(regs.cx), "+d"(regs.dx), "+S"(regs.si), "+D"(regs.di),
                   "=@ccc"(carry)
                 :
                 : "memory", "cc");
    return carry;
}

namespace {

// The offset of the area last set, or 0 when unknown (0 holds the PSP's INT 20h, never an
// area): at the start, the PSP's own at 80h, which DOS sets for every program it loads.
uint16_t transfer_area = PSP_TRANSFER_AREA;

}  // namespace

void set_transfer_area(const void* area) {
    if (near_offset(area) == transfer_area) return;
    DosRegs regs{0x1a00, 0, 0, near_offset(area), 0, 0};
    dos_call(regs);
    transfer_area = near_offset(area);
}

void forget_transfer_area() { transfer_area = 0; }

uint8_t psp_byte(uint16_t offset) {
    uint8_t value;
    asm volatile("movb (%1), %0" : "=q"(value) : "r"(static_cast<uint32_t>(offset)) : "memory");
    return value;
}

uint16_t psp_word(uint16_t offset) {
    uint16_t value;
    asm volatile("movw (%1), %0" : "=r"(value) : "r"(static_cast<uint32_t>(offset)) : "memory");
    return value;
}

uint16_t code_segment() {
    uint16_t value;
    asm("movw %%cs, %0" : "=r"(value));
    return value;
}

uint8_t far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}
