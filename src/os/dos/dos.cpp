// The few instructions C++ cannot say: the INT 21h gate, PSP reads and writes and far
// reads; and the transfer area, set only when it changes.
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

// Whether the PSP's area is the transfer area, as DOS sets it for every program it loads.
bool transfer_area_set = true;

}  // namespace

void set_transfer_area() {
    if (transfer_area_set) return;
#ifdef VEXIL_COUNT_DOS_CALLS
    ++dos_calls;
#endif
    // DS:DX names the area, so DS is the PSP's segment for the call.
    asm volatile("pushw %%ds\n\tpushw %%cs\n\tpopw %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(0x1a00), "d"(PSP_TRANSFER_AREA)
                 : "memory");
    transfer_area_set = true;
}

void forget_transfer_area() { transfer_area_set = false; }

uint8_t psp_byte(uint16_t offset) {
    uint8_t value;
    asm volatile("movb %%cs:(%1), %0" : "=q"(value) : "r"(static_cast<uint32_t>(offset)) : "memory");
    return value;
}

uint16_t psp_word(uint16_t offset) {
    uint16_t value;
    asm volatile("movw %%cs:(%1), %0" : "=r"(value) : "r"(static_cast<uint32_t>(offset)) : "memory");
    return value;
}

void psp_read(uint16_t offset, void* dest, unsigned count) {
    asm volatile("rep movsb %%cs:(%%si), %%es:(%%di)" : "+S"(offset), "+D"(dest), "+c"(count) : : "memory");
}

void psp_write(uint16_t offset, const void* source, unsigned count) {
    asm volatile("pushw %%es\n\tpushw %%cs\n\tpopw %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(source), "+D"(offset), "+c"(count)
                 :
                 : "memory");
}

uint16_t data_segment() {
    uint16_t value;
    asm("movw %%ds, %0" : "=r"(value));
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
