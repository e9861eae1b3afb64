// The benchmark's memory probe: prints "BLOCK N", N the paragraphs of the memory block DOS
// gave it (a .COM program gets the largest free block), which is what a program that VEXIL
// starts can use.
#include "kit/dos/fixture.h"
#include "os/dos/dos.h"
#include "os/dos/start.h"

extern "C" char __data_paragraph[];

extern "C" int program_main() {
    // The PSP's segment is CS, a fixed number of paragraphs below the data segment.
    unsigned psp = data_segment() - static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__data_paragraph));
    unsigned paragraphs = static_cast<uint16_t>(psp_word(2) - psp);
    char text[] = "BLOCK 00000\r\n";
    for (int i = 10; i >= 6; --i, paragraphs /= 10) text[i] = static_cast<char>('0' + paragraphs % 10);
    print(text);
    return 0;
}
