// INT 21h and the program segment prefix, for a .COM program of the small model: the code
// in the PSP's segment (CS), data, heap and stack in the data segment (DS = ES = SS), so near
// pointers are the offsets DOS expects with DS or ES.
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

// Makes the PSP's area the disk transfer area again (1Ah), unless it is still set.
void set_transfer_area();

// Forgets which transfer area is set: EXEC gives the child its own, which may outlive it.
void forget_transfer_area();

// Fields of the PSP, reached through CS, the segment the PSP heads: reads, and copies of
// count bytes from the PSP at offset into dest or from source into the PSP.
uint8_t psp_byte(uint16_t offset);
uint16_t psp_word(uint16_t offset);
void psp_read(uint16_t offset, void* dest, unsigned count);
void psp_write(uint16_t offset, const void* source, unsigned count);

// The data segment, for the far pointers that DOS takes to its records.
uint16_t data_segment();

// A byte of another segment, read through FS, which the compiled code never uses.
uint8_t far_byte(uint16_t segment, uint16_t offset);
