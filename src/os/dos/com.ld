/* Memory map of a .COM program of the DOS build: one 64 KB segment holding, from offset
   100h, the entry stub, code, data and BSS, then the heap, then the stack reserve below a
   fixed stack top. The link fails on static constructors and on a map that does not fit.
   The command line defines __stack_reserve and __min_heap (--defsym). */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

__segment_paragraphs = 0x1000;
__stack_top = 0xFFFC;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .ctors_check : {
        __ctors_start = .;
        KEEP(*(.init_array .init_array.* .ctors .ctors.* .preinit_array))
        __ctors_end = .;
    }
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
    __heap_start = __bss_end;
    __heap_limit = __stack_top - __stack_reserve;
    /* Notes, unwind tables (none are emitted) and the relocation and GOT sections, which
       stay empty in a static link of position-dependent code. They are named so that any
       other section is an error of the link (--orphan-handling=error), never bytes in an
       unplanned place. */
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.rel.*) *(.got .got.plt .igot.plt .iplt) }
}

ASSERT(__ctors_end == __ctors_start, "static constructors cannot run in a .COM program: remove them")
ASSERT(__heap_start + __min_heap + __stack_reserve <= __stack_top, "code, data, BSS, minimum heap and stack do not fit one 64 KB segment")
