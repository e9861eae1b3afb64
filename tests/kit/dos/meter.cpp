// The timer is read as the BIOS tick count at 0040:006C and the counter of channel 0, latched
// with interrupts off; a tick that the counter has begun but the BIOS has not yet counted
// (IRQ 0 still pending in the PIC) is added. The INT 13h hook lies in the code segment, the
// only one known when it runs, with its count and the vector it passes on to.
#include "kit/dos/meter.h"

#include "os/dos/dos.h"

asm(R"(
    .pushsection .text.meter_hook, "ax"
    .code16
meter_hook:
    cmpb $2, %ah
    jne 1f
    incl %cs:meter_reads
1:  ljmp *%cs:meter_next
    .code16gcc
    .popsection
    .pushsection .text.meter_words, "ax"
    .balign 4
meter_reads:
    .long 0
meter_next:
    .long 0
    .popsection
)");

namespace {

enum : uint16_t { TICKS_SEGMENT = 0x40, TICKS_OFFSET = 0x6c };

uint32_t start_ticks;

uint32_t bios_ticks() {
    return far_byte(TICKS_SEGMENT, TICKS_OFFSET) | far_byte(TICKS_SEGMENT, TICKS_OFFSET + 1) << 8 |
           static_cast<uint32_t>(far_byte(TICKS_SEGMENT, TICKS_OFFSET + 2)) << 16 |
           static_cast<uint32_t>(far_byte(TICKS_SEGMENT, TICKS_OFFSET + 3)) << 24;
}

// Programs channel 0 in mode (a command byte of 34h or 36h) to count from 65,536.
void set_timer(uint8_t command) {
    asm volatile("outb %%al, $0x43\n\txorb %%al, %%al\n\toutb %%al, $0x40\n\toutb %%al, $0x40"
                 : "+a"(command)
                 :
                 : "memory");
}

}  // namespace

void meter_start() {
    asm volatile(
        "movw $0x3513, %%ax\n\t"
        "int $0x21\n\t"
        "movw %%bx, %%cs:meter_next\n\t"
        "movw %%es, %%cs:meter_next+2\n\t"
        "movw %%ds, %%ax\n\t"
        "movw %%ax, %%es\n\t"
        "movl $0, %%cs:meter_reads\n\t"
        "pushw %%ds\n\t"
        "pushw %%cs\n\t"
        "popw %%ds\n\t"
        "callw 2f\n"  // the hook's offset, from where this code stands
        "2:\tpopw %%dx\n\t"
        "addw $meter_hook - 2b, %%dx\n\t"
        "movw $0x2513, %%ax\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        :
        : "eax", "ebx", "edx", "memory", "cc");
    asm volatile("cli" ::: "memory");
    set_timer(0x34);
    start_ticks = bios_ticks();
    asm volatile("sti" ::: "memory");
}

RunCost meter_stop() {
    uint16_t count;
    uint8_t pending;
    asm volatile("cli" ::: "memory");
    asm volatile(
        "xorb %%al, %%al\n\t"
        "outb %%al, $0x43\n\t"
        "inb $0x40, %%al\n\t"
        "movb %%al, %%ah\n\t"
        "inb $0x40, %%al\n\t"
        "xchgb %%al, %%ah"
        : "=a"(count)
        :
        : "memory");
    asm volatile("movb $0x0a, %%al\n\toutb %%al, $0x20\n\tinb $0x20, %%al" : "=a"(pending) : : "memory");
    uint32_t ticks = bios_ticks() - start_ticks;
    // A pending IRQ 0 with the counter just reloaded: that tick is over, and not yet counted.
    if ((pending & 1) && count > 0x8000) ++ticks;
    set_timer(0x36);
    asm volatile("sti" ::: "memory");
    uint32_t reads;
    asm volatile(
        "movl %%cs:meter_reads, %0\n\t"
        "pushw %%ds\n\t"
        "ldsw %%cs:meter_next, %%dx\n\t"
        "movw $0x2513, %%ax\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        : "=c"(reads)
        :
        : "eax", "edx", "memory", "cc");
    uint32_t counted = count ? 0x10000u - count : 0;
    return RunCost{ticks * 0x10000u + counted, reads};
}
