// DOS starts a .COM at offset 100h with every segment register on the PSP and leaves the
// upper halves of the 32-bit registers and the BSS as they were; the compiled code
// addresses its stack through ESP and expects zeroed statics, so both are set here first.
#include "os/dos/start.h"

asm(R"(
    .pushsection .start, "ax"
    .code16
    .globl _start
_start:
    cld
    movw 2, %ax                 # PSP word 2: first paragraph beyond this program's block
    movw %cs, %bx
    subw %bx, %ax
    cmpw $__segment_paragraphs, %ax
    jb 1f
    movl $__stack_top, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll program_main
    movb $0x4c, %ah
    int $0x21
1:  movw $0x4000, %ax
    movw $2, %bx
    movw $start_no_memory_end - start_no_memory, %cx
    movw $start_no_memory, %dx
    int $0x21
    movw $0x4cff, %ax
    int $0x21
start_no_memory:
    .ascii "Halting - Not enough memory\r\n"
start_no_memory_end:
    .code16gcc
    .popsection
)");
