// INT 21h and the program segment prefix, for a .COM program whose code, data and stack
// share one segment: DS = ES = SS = CS = the PSP segment, so near pointers are DOS offsets.
#pragma once
#include <stdint.h>

struct DosRegs {
    uint16_t ax, bx, cx, dx, si, di;
};

// Calls INT 21h with the registers and stores what DOS returns in them; true when DOS set
// the carry flag (the call failed, with the error code in ax).
bool dos_call(DosRegs& regs);

#ifdef VEXIL_COUNT_DOS_CALLS
// Calls of dos_call so far, in the benchmark's counting build only.
extern uint32_t dos_calls;
#endif

// A near pointer as the 16-bit offset DOS expects.
inline uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The offset of the transfer area DOS sets for a program it loads: in the PSP, over the
// command tail, which the start copies out first.
enum : uint16_t { PSP_TRANSFER_AREA = 0x80 };

// Makes area the disk transfer area (1Ah), unless it is the one already set.
void set_transfer_area(const void* area);

// Forgets which transfer area is set: EXEC gives the child its own, which may outlive it.
void forget_transfer_area();

// Fields of the PSP, read through asm: the compiler would take a read near address 0 for
// a null dereference.
uint8_t psp_byte(uint16_t offset);
uint16_t psp_word(uint16_t offset);

// The code segment, which in a .COM program is also its PSP segment.
uint16_t code_segment();

// A byte of another segment, read through FS, which the compiled code never uses.
uint8_t far_byte(uint16_t segment, uint16_t offset);
