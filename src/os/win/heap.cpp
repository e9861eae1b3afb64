// The bump heap: one range of address space reserved at the first request and committed
// a megabyte at a time as it fills. Nothing is ever freed; the reserve caps the total, so
// exhaustion is a clean nullptr.
#include "platform/heap.h"

#include <windows.h>

namespace {

const SIZE_T ALIGN = 16;
const SIZE_T RESERVE = SIZE_T{256} << 20;
const SIZE_T COMMIT_STEP = SIZE_T{1} << 20;

char* base;
SIZE_T used, committed;

}  // namespace

void* heap_alloc(unsigned size) {
    if (!base) {
        base = static_cast<char*>(VirtualAlloc(nullptr, RESERVE, MEM_RESERVE, PAGE_NOACCESS));
        if (!base) return nullptr;
    }
    SIZE_T rounded = (SIZE_T{size} + ALIGN - 1) / ALIGN * ALIGN;
    if (!rounded) rounded = ALIGN;  // every call yields a block of its own
    if (rounded > RESERVE - used) return nullptr;
    if (used + rounded > committed) {
        SIZE_T grow = (used + rounded - committed + COMMIT_STEP - 1) / COMMIT_STEP * COMMIT_STEP;
        if (grow > RESERVE - committed) grow = RESERVE - committed;
        if (!VirtualAlloc(base + committed, grow, MEM_COMMIT, PAGE_READWRITE)) return nullptr;
        committed += grow;
    }
    void* block = base + used;
    used += rounded;
    return block;
}
