// The bump heap: one range of address space reserved at the first request and made
// writable in steps as it fills. Nothing is ever freed; the reserve caps the total, so
// exhaustion is a clean nullptr. Every page a run touches costs it a fault, which costs
// far more than zeroing the page: a huge page of 2 MiB is one fault and costs about as
// much as fifty small ones. Past its first SMALL bytes, which hold a makefile of 64 KB and
// its first records, the range therefore asks for huge pages.
#include "platform/heap.h"

#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>

namespace {

const size_t ALIGN = alignof(void*);  // the core's records hold pointers and 32-bit numbers
const size_t RESERVE = size_t{256} << 20;
const size_t HUGE_PAGE = size_t{2} << 20;
const size_t SMALL = size_t{128} << 10;

char* base;
size_t used, writable;

// Reserves the range so that its first SMALL bytes end where a huge page begins.
bool reserve() {
    void* range =
        mmap(nullptr, RESERVE + HUGE_PAGE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) return false;
    uintptr_t first_huge = (reinterpret_cast<uintptr_t>(range) + SMALL + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    base = reinterpret_cast<char*>(first_huge - SMALL);
    // Refused where the system has no huge pages: small ones serve then.
    madvise(base + SMALL, RESERVE - SMALL, MADV_HUGEPAGE);
    return true;
}

// Makes the range writable up to at least end: to SMALL, then a huge page at a time.
bool make_writable(size_t end) {
    size_t target = end <= SMALL ? SMALL : SMALL + (end - SMALL + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (target > RESERVE) target = RESERVE;
    if (mprotect(base + writable, target - writable, PROT_READ | PROT_WRITE) != 0) return false;
    writable = target;
    return true;
}

// Makes room for a block of rounded bytes; false when the reserve or the system has none.
// Apart, so that a request the writable part holds takes no stack frame.
__attribute__((noinline)) bool grow(size_t rounded) {
    if (!base && !reserve()) return false;
    return rounded <= RESERVE - used && make_writable(used + rounded);
}

}  // namespace

void* heap_alloc(unsigned size) {
    // Every call yields a block of its own, of at least ALIGN bytes.
    size_t rounded = size ? (size_t{size} + ALIGN - 1) & ~(ALIGN - 1) : ALIGN;
    if (rounded > writable - used && !grow(rounded)) return nullptr;
    void* block = base + used;
    used += rounded;
    return block;
}
