/* Memory map of a .COM program of the DOS build, a small-model program: the code stays in
   the PSP's segment from offset 100h, and the data segment (DS = ES = SS) begins at the
   last paragraph boundary below the data, which follows the code in the file. It holds the
   read-only data, data and BSS from a small offset above 0 (so no object sits at the null
   pointer), then the stack reserve, then the heap, which runs to 4 bytes below the end of
   the segment or of the memory DOS gave, whichever comes first. So the memory a run uses
   ends where its heap's blocks end, and a launch can give the program all above that.

   The two segments' offsets overlap, so ld's check of overlapping sections is off
   (--no-check-sections) and the assertions below state the layout instead. The link also
   fails on static constructors and on a map whose smallest run does not fit. The command
   line defines __stack_reserve, __min_heap and __budget_paragraphs (--defsym). */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
    .text 0x100 : { KEEP(*(.start)) *(.text .text.*) }
    __code_end = .;
    __data_image = ALIGN(__code_end, 4);  /* the file offset of the data, aligned for its words */
    __data_base = (__data_image - 1) & ~0xF;
    __data_paragraph = __data_base >> 4;

    /* Each loaded section of the data segment lies in the file at its offset plus the base. */
    .rodata __data_image - __data_base : AT(ADDR(.rodata) + __data_base) { *(.rodata .rodata.*) }
    .data : AT(ADDR(.data) + __data_base) { *(.data .data.*) }
    .ctors_check : AT(ADDR(.ctors_check) + __data_base) {
        __ctors_start = .;
        KEEP(*(.init_array .init_array.* .ctors .ctors.* .preinit_array))
        __ctors_end = .;
    }
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
    /* The stack grows down from its top, the heap up from the same place. */
    __stack_top = ALIGN(__bss_end, 4) + __stack_reserve;
    __heap_start = __stack_top;
    /* Paragraphs from the PSP that the smallest run needs: code, data, BSS, the stack
       reserve and the minimum heap, which ends 4 bytes below a paragraph boundary. */
    __min_paragraphs = __data_paragraph + ((__heap_start + __min_heap + 4 + 15) >> 4);
    /* The top of the memory a run may use in the data segment: its end, or where the
       program's budget of memory from the PSP ends (__budget_paragraphs, 0 for none), if
       lower. */
    __memory_top = __budget_paragraphs ? MIN(0x10000, (__budget_paragraphs << 4) - __data_base) : 0x10000;
    __memory_top_paragraphs = __memory_top >> 4;
    /* Notes, unwind tables (none are emitted) and the relocation and GOT sections, which
       stay empty in a static link of position-dependent code. They are named so that any
       other section is an error of the link (--orphan-handling=error), never bytes in an
       unplanned place. */
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.rel.*) *(.got .got.plt .igot.plt .iplt) }
}

ASSERT(__ctors_end == __ctors_start, "static constructors cannot run in a .COM program: remove them")
ASSERT(__code_end <= 0x10000, "the code does not fit its 64 KB segment")
ASSERT(ADDR(.rodata) > 0 && ADDR(.rodata) <= 16, "the data must start above offset 0, in its first paragraph")
/* What the check of overlapping sections would say: in the file the data image follows the
   code, and in the data segment each section follows the one before. */
ASSERT(LOADADDR(.rodata) >= ADDR(.text) + SIZEOF(.text), "the data image lies over the code")
ASSERT(ADDR(.data) >= ADDR(.rodata) + SIZEOF(.rodata), "the data lies over the read-only data")
ASSERT(ADDR(.ctors_check) >= ADDR(.data) + SIZEOF(.data), "the constructor list lies over the data")
ASSERT(ADDR(.bss) >= ADDR(.ctors_check) + SIZEOF(.ctors_check), "the BSS lies over the data")
ASSERT(__heap_start + __min_heap + 4 <= __memory_top, "data, BSS, stack and minimum heap do not fit the 64 KB data segment or the budget")
