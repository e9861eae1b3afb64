// The memory probe: prints "BLOCK N", N the paragraphs of the memory block DOS gave it (a
// .COM program gets the largest free block), which is what a program that VEXIL starts can
// use. Given a setting S, it prints "BLOCK >= S" when it got at least S, so that a test can
// state the least it must get.
#include "kit/dos/fixture.h"
#include "os/dos/dos.h"
#include "os/dos/start.h"

extern "C" char __data_paragraph[];

namespace {

void print_number(unsigned value) {
    char digits[] = "00000";
    for (int i = 4; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
    print(digits);
}

}  // namespace

extern "C" int program_main() {
    // The PSP's segment is CS, a fixed number of paragraphs below the data segment.
    unsigned psp = data_segment() - static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__data_paragraph));
    unsigned paragraphs = static_cast<uint16_t>(psp_word(2) - psp);
    unsigned least = fixture_code();
    print("BLOCK ");
    if (least && paragraphs >= least) {
        print(">= ");
        paragraphs = least;
    }
    print_number(paragraphs);
    print("\r\n");
    return 0;
}
