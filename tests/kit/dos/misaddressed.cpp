// A program that reaches a word of each segment through the other's register: a word in
// the code segment read through DS, and a word of the data segment read through CS. It is
// linked only for the test of the segment check, which must refuse it, and never run.
#include <stdint.h>

#include "os/dos/start.h"

asm(R"(
    .pushsection .text.misaddressed, "ax"
    .globl word_in_code
word_in_code:
    .word 0
    .popsection
)");

extern "C" uint16_t word_in_code;
uint16_t word_in_data;

extern "C" int program_main() {
    uint16_t through_cs;
    asm volatile("movw %%cs:%c1, %0" : "=r"(through_cs) : "i"(&word_in_data));
    return word_in_code + through_cs;
}
