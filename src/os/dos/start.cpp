// DOS starts a .COM at offset 100h with every segment register on the PSP and leaves the
// upper halves of the 32-bit registers and the BSS as they were. The start points DS and ES
// at the data segment, whose image DOS loaded with the code, and tells the processor by its
// FLAGS, in instructions an 8086 runs: bits 12-15 stay set on an 8086 or 80186 and clear on
// a 286 in real mode, and only a 386 or later lets a program set any of bits 12-14. Below a
// 386 it halts, with DOS's flags back as they were. Then it refuses to run when the memory
// block is smaller than the smallest run needs, puts the stack top above the BSS and its
// reserve (com.ld), ends the memory the run may use at the end of the segment (or of its
// budget) or of the block, whichever comes first, and clears the BSS, for the compiled code addresses its
// stack through ESP and expects zeroed statics. Both halts print the banner
// first, as every run does. Everything before start_on_386 must be 8086 code
// (check_processor_test.py reads it).
#include "os/dos/start.h"

uint32_t memory_end;
uint32_t memory_used;

asm(R"(
    .pushsection .start, "ax"
    .code16
    .globl _start
_start:
    cld
    movw %cs, %ax
    addw $__data_paragraph, %ax
    movw %ax, %ds
    movw %ax, %es
    pushf
    popw %dx                    # the flags as DOS left them
    movw %dx, %ax
    andw $0x0fff, %ax
    pushw %ax
    popf
    pushf
    popw %cx                    # bits 12-15 asked clear
    movw %dx, %ax
    orw $0x7000, %ax
    pushw %ax
    popf
    pushf
    popw %ax                    # bits 12-14 asked set
    pushw %dx
    popf
    testw $0x8000, %cx
    jnz 1f
    testw $0x7000, %ax
    jnz start_on_386
1:  movw $start_no_386, %dx
    movw $start_no_386_end - start_no_386, %cx
start_halt:                     # the banner, then the message at DX of CX bytes; exit 255
    pushw %cx
    pushw %dx
    movw $0x4000, %ax
    movw $1, %bx
    movw $start_banner_end - start_banner, %cx
    movw $start_banner, %dx
    int $0x21
    popw %dx
    popw %cx
    movw $0x4000, %ax
    movw $2, %bx
    int $0x21
    movw $0x4cff, %ax
    int $0x21
    .globl start_on_386
start_on_386:
    movw %cs, %ax
    movw %cs:2, %bx             # PSP word 2: first paragraph beyond this program's block
    subw %ax, %bx
    cmpw $__min_paragraphs, %bx
    jb 2f
    subw $__data_paragraph, %bx # paragraphs of the block from the data segment on
    movl $__memory_top, %edx
    cmpw $__memory_top_paragraphs, %bx
    jae 1f
    movzwl %bx, %edx
    shll $4, %edx
1:  subl $4, %edx               # 32-bit addressing must not pass the end of the segment
    movw %ds, %ax
    movw %ax, %ss
    movl $__stack_top, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movl %edx, memory_end
    movl $__heap_start, memory_used
    calll program_main
    movb $0x4c, %ah
    int $0x21
2:  movw $start_no_memory, %dx
    movw $start_no_memory_end - start_no_memory, %cx
    jmp start_halt
    .code16gcc
    .popsection

    .pushsection .rodata.start_halts, "a"
start_banner:
    .ascii ")" VEXIL_BANNER R"(\r\n"
start_banner_end:
start_no_386:
    .ascii "Halting - VEXIL needs a 386 or later\r\n"
start_no_386_end:
start_no_memory:
    .ascii "Halting - Not enough memory\r\n"
start_no_memory_end:
    .popsection
)");
