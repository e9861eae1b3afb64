// DOS starts a .COM at offset 100h with every segment register on the PSP and leaves the
// upper halves of the 32-bit registers and the BSS as they were. The start points DS, ES
// and SS at the data segment, whose image DOS loaded with the code, refuses to run when the
// memory block is smaller than the smallest run needs, puts the stack top at the end of the
// segment or of the block, whichever comes first, and clears the BSS, for the compiled code
// addresses its stack through ESP and expects zeroed statics.
#include "os/dos/start.h"

uint32_t stack_top;

asm(R"(
    .pushsection .start, "ax"
    .code16
    .globl _start
_start:
    cld
    movw %cs, %ax
    movw %cs:2, %bx             # PSP word 2: first paragraph beyond this program's block
    subw %ax, %bx
    addw $__data_paragraph, %ax
    movw %ax, %ds
    movw %ax, %es
    cmpw $__min_paragraphs, %bx
    jb 2f
    subw $__data_paragraph, %bx # paragraphs of the block from the data segment on
    movl $0x10000, %edx
    cmpw $0x1000, %bx
    jae 1f
    movzwl %bx, %edx
    shll $4, %edx
1:  subl $4, %edx               # the stack top, as __stack_top is for a full segment
    movw %ax, %ss
    movl %edx, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movl %edx, stack_top
    calll program_main
    movb $0x4c, %ah
    int $0x21
2:  movw $0x4000, %ax
    movw $2, %bx
    movw $start_no_memory_end - start_no_memory, %cx
    movw $start_no_memory, %dx
    int $0x21
    movw $0x4cff, %ax
    int $0x21
    .code16gcc
    .popsection

    .pushsection .rodata.start_no_memory, "a"
start_no_memory:
    .ascii "Halting - Not enough memory\r\n"
start_no_memory_end:
    .popsection
)");
