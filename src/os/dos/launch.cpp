// Program launch through EXEC. Only CS survives EXEC, and the data segment lies a fixed
// number of paragraphs above it, so that is where DS, ES and SS come back from; the
// caller's ESP and EBP wait in the data segment. The memory block is cut down to the
// paragraph above the memory in use first (4Ah): code, data, the stack with its reserve and
// the heap's blocks. A temporary stack at PSP offset 100h carries the EXEC call, and the
// status comes from 4Dh.
#include "os/dos/exec.h"

#include "os/dos/dos.h"
#include "os/dos/start.h"

namespace {

enum { EXEC_PATH_SIZE = 45, EXEC_TAIL_SIZE = 129, TAIL_LIMIT = 126 };
// Bytes kept above the memory in use when the block is cut: a line for the processor may
// yet make the COMSPEC macro (a MacroEntry) when no environment string gave it.
enum { KEPT_SPARE = 16 };
enum : uint16_t { PARSE_SKIP_SEPARATORS = 0x2901 };

struct FarPointer {
    uint16_t offset;
    uint16_t segment;
} __attribute__((packed));

struct ExecBlock {
    uint16_t environment;
    FarPointer tail;
    FarPointer fcb1;
    FarPointer fcb2;
} __attribute__((packed));

static_assert(sizeof(ExecBlock) == 14, "EXEC parameter block layout");

struct LaunchArea {
    uint32_t saved_esp;
    uint32_t saved_ebp;  // EXEC restores only the low halves of ESP and EBP
    char name[EXEC_PATH_SIZE];
    uint8_t tail_count;
    char tail[EXEC_TAIL_SIZE];
    uint8_t fcb1[16];
    uint8_t fcb2[32];
    ExecBlock exec;
} __attribute__((packed));

LaunchArea area;

extern "C" char __data_paragraph[];

FarPointer far_to(const void* pointer) { return FarPointer{near_offset(pointer), data_segment()}; }

// Fills both FCBs from the tail: each parse skips leading separators and leaves absent
// parts as the default drive and blanks; the second starts where the first stopped.
void parse_fcbs() {
    DosRegs first{PARSE_SKIP_SEPARATORS, 0, 0, 0, near_offset(area.tail), near_offset(area.fcb1)};
    dos_call(first);
    DosRegs second{PARSE_SKIP_SEPARATORS, 0, 0, 0, first.si, near_offset(area.fcb2)};
    dos_call(second);
}

// Runs EXEC on the temporary stack; true when DOS refused.
bool run_exec() {
    bool refused;
    asm volatile(
        "movl %%esp, %c[esp]\n\t"
        "movl %%ebp, %c[ebp]\n\t"
        "movw %%cs, %%ax\n\t"
        "movw %%ax, %%ss\n\t"
        "movl $0x100, %%esp\n\t"
        "movw %[name], %%dx\n\t"
        "movw %[exec], %%bx\n\t"
        "movw $0x4b00, %%ax\n\t"
        "int $0x21\n\t"
        "movw %%cs, %%bx\n\t"
        "leaw __data_paragraph(%%bx), %%ax\n\t"  // unlike add, it keeps the carry of the call
        "movw %%ax, %%ds\n\t"
        "movw %%ax, %%es\n\t"
        "movw %%ax, %%ss\n\t"
        "movl %c[esp], %%esp\n\t"
        "movl %c[ebp], %%ebp\n\t"
        "cld"
        : "=@ccc"(refused)
        :
        [esp] "i"(&area.saved_esp), [ebp] "i"(&area.saved_ebp), [name] "i"(area.name), [exec] "i"(&area.exec)
        : "eax", "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    return refused;
}

}  // namespace

bool copy_at_most(char* dest, unsigned limit, const char* text, unsigned& length) {
    for (length = 0; text[length]; ++length)
        if (length == limit) return false;
    for (unsigned i = 0; i <= length; ++i) dest[i] = text[i];
    return true;
}

bool keep_own_memory() {
    // The paragraph above the memory in use and its spare, within the block as it is.
    uint32_t end = (memory_used + KEPT_SPARE + 15) & ~15u;
    if (end > memory_end + 4) end = memory_end + 4;
    uint16_t paragraphs = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__data_paragraph) + (end >> 4));
    bool refused;
    asm volatile(
        "movw %%cs, %%ax\n\t"
        "movw %%ax, %%es\n\t"
        "movb $0x4a, %%ah\n\t"
        "int $0x21\n\t"
        "movw %%ds, %%ax\n\t"
        "movw %%ax, %%es"
        : "=@ccc"(refused), "+b"(paragraphs)
        :
        : "eax", "memory", "cc");
    if (!refused && end - 4 < memory_end) memory_end = end - 4;
    return !refused;
}

int exec_program(const char* path, const char* tail, uint16_t environment) {
    unsigned length;
    // A longer path or tail does not fit its field: the program cannot be started.
    if (!copy_at_most(area.name, EXEC_PATH_SIZE - 1, path, length)) return -1;
    if (!copy_at_most(area.tail, TAIL_LIMIT, tail, length)) return -1;
    area.tail_count = static_cast<uint8_t>(length);
    area.tail[length] = '\r';
    parse_fcbs();
    area.exec = ExecBlock{environment, far_to(&area.tail_count), far_to(area.fcb1), far_to(area.fcb2)};
    if (!keep_own_memory()) return -1;
    bool refused = run_exec();
    forget_transfer_area();
    if (refused) return -1;
    DosRegs status{0x4d00, 0, 0, 0, 0, 0};
    dos_call(status);
    return status.ax;
}
