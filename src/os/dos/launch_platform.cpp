// The core's launch (platform/launch.h) on DOS: EXEC with the environment VEXIL was started
// with, and the processor's line after "/c ". A started program may change any folder, so
// what the folder passes found is dropped first.
//
// A program that the processor starts inherits the processor's Ctrl-C handler (INT 23h),
// not VEXIL's, and FreeCOM and DOSBox's shell end with 0 after such a program was stopped,
// so VEXIL cannot tell a Ctrl-C there. A Ctrl-Break it can: the BIOS calls INT 1Bh for the
// key, whichever program runs, and neither processor takes that vector. While the processor
// runs, a hook on it notes the key and passes it on; a line that met one ends as a program
// stopped by Ctrl-Break does (kind 1 in the high byte of the status).
#include "os/dos/dos.h"
#include "os/dos/exec.h"
#include "os/dos/folder_pass.h"
#include "platform/launch.h"

asm(R"(
    .pushsection .text.break_hook, "ax"
    .code16
break_hook:
    movb $1, %cs:break_seen
    ljmp *%cs:break_next
    .code16gcc
    .popsection
    .pushsection .text.break_words, "ax"
    .balign 4
break_next:
    .long 0
break_seen:
    .byte 0
    .popsection
)");

namespace {

enum { TAIL_LIMIT = 126, ENVIRONMENT_SEGMENT = 0x2c };
enum : uint32_t { STOPPED_BY_BREAK = 0x100 };

// Puts the hook on INT 1Bh, the vector before it kept to pass the key on.
void hook_break() {
    asm volatile(
        "movb $0, %%cs:break_seen\n\t"
        "movw $0x351b, %%ax\n\t"
        "int $0x21\n\t"
        "movw %%bx, %%cs:break_next\n\t"
        "movw %%es, %%cs:break_next+2\n\t"
        "movw %%ds, %%ax\n\t"
        "movw %%ax, %%es\n\t"
        "pushw %%ds\n\t"
        "pushw %%cs\n\t"
        "popw %%ds\n\t"
        "callw 2f\n"  // the hook's offset, from where this code stands
        "2:\tpopw %%dx\n\t"
        "addw $break_hook - 2b, %%dx\n\t"
        "movw $0x251b, %%ax\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        :
        : "eax", "ebx", "edx", "memory", "cc");
}

// Takes the hook off again, unless a program left resident put its own over it (which
// then passes the key on to it); whether the key was met.
bool unhook_break() {
    bool seen;
    asm volatile(
        "movw $0x351b, %%ax\n\t"
        "int $0x21\n\t"
        "movw %%es, %%ax\n\t"
        "movw %%cs, %%dx\n\t"
        "cmpw %%dx, %%ax\n\t"
        "jne 1f\n\t"
        "callw 2f\n"
        "2:\tpopw %%dx\n\t"
        "addw $break_hook - 2b, %%dx\n\t"
        "cmpw %%dx, %%bx\n\t"
        "jne 1f\n\t"
        "pushw %%ds\n\t"
        "ldsw %%cs:break_next, %%dx\n\t"
        "movw $0x251b, %%ax\n\t"
        "int $0x21\n\t"
        "popw %%ds\n"
        "1:\tmovw %%ds, %%ax\n\t"
        "movw %%ax, %%es\n\t"
        "movb %%cs:break_seen, %0"
        : "=q"(seen)
        :
        : "eax", "ebx", "edx", "memory", "cc");
    return seen;
}

}  // namespace

LaunchStatus launch_program(const char* path, const char* tail) {
    forget_folder_passes();
    int status = exec_program(path, tail, psp_word(ENVIRONMENT_SEGMENT));
    return status == -1 ? LaunchStatus{false, 0} : LaunchStatus{true, static_cast<uint16_t>(status)};
}

LaunchStatus launch_processor(const char* path, const char* line) {
    char tail[TAIL_LIMIT + 1] = "/c ";
    unsigned length;
    // An empty COMSPEC names no processor.
    if (!*path || !copy_at_most(tail + 3, TAIL_LIMIT - 3, line, length)) return LaunchStatus{false, 0};
    hook_break();
    LaunchStatus status = launch_program(path, tail);
    if (unhook_break() && status.started) status.code = STOPPED_BY_BREAK | (status.code & 0xff);
    return status;
}
