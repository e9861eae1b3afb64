// The bump heap: blocks are cut in turn from a range of address space and never freed; the
// heap's size is capped, so exhaustion is a clean nullptr. Where the address space has no
// limit, one range is reserved at the first request and made writable in steps as it fills.
// Every page a run touches costs it a fault, which costs far more than zeroing the page: a
// huge page of 2 MiB is one fault and costs about as much as fifty small ones. Past its
// first SMALL bytes, which hold a makefile of 64 KB and its first records, the range
// therefore asks for huge pages. Under a limit (ulimit -v) a reservation would hold address
// space that the C library's allocations and threads need, so the heap maps only what it
// fills, a step at a time, after its range where it can and elsewhere where it cannot.
#include "platform/heap.h"

#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const size_t ALIGN = alignof(void*);  // the core's records hold pointers and 32-bit numbers
const size_t CAP = size_t{256} << 20;
const size_t HUGE_PAGE = size_t{2} << 20;
const size_t SMALL = size_t{128} << 10;

char* base;             // the range blocks are cut from
size_t used, writable;  // bytes of it given out, and made writable
bool stepping;          // no range is reserved: each step is mapped as it is needed
size_t stepped;         // bytes the steps have mapped, counted against CAP

// Reserves the range so that its first SMALL bytes end where a huge page begins.
bool reserve() {
    void* range =
        mmap(nullptr, CAP + HUGE_PAGE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) return false;
    uintptr_t first_huge = (reinterpret_cast<uintptr_t>(range) + SMALL + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    base = reinterpret_cast<char*>(first_huge - SMALL);
    // Refused where the system has no huge pages: small ones serve then.
    madvise(base + SMALL, CAP - SMALL, MADV_HUGEPAGE);
    return true;
}

// Makes the reserved range writable up to at least end: to SMALL, then a huge page at a time.
bool make_writable(size_t end) {
    size_t target = end <= SMALL ? SMALL : SMALL + (end - SMALL + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (target > CAP) target = CAP;
    if (mprotect(base + writable, target - writable, PROT_READ | PROT_WRITE) != 0) return false;
    writable = target;
    return true;
}

// Maps size writable bytes at the end of the range, or as a new range where that place is
// taken; the rest of the old range is given up then.
bool map_step(size_t size) {
    if (size > CAP - stepped) return false;
    char* end = base + writable;
    void* got = mmap(base ? end : nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | (base ? MAP_FIXED_NOREPLACE : 0), -1, 0);
    if (got == MAP_FAILED && base)
        got = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return false;
    stepped += size;
    if (got == end) {
        writable += size;
    } else {
        base = static_cast<char*>(got);
        used = 0;
        writable = size;
    }
    return true;
}

// Maps room for a block of rounded bytes in a step of at least SMALL bytes, or of the block
// alone where the limit leaves no more.
bool step(size_t rounded) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t need = (rounded + page - 1) & ~(page - 1);
    return map_step(need < SMALL ? SMALL : need) || (need < SMALL && map_step(need));
}

// Whether the address space has no limit, so that a reservation costs nothing.
bool address_space_unlimited() {
    rlimit limit;
    return getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY;
}

// Makes room for a block of rounded bytes; false when the cap or the system has none.
// Apart, so that a request the writable part holds takes no stack frame.
__attribute__((noinline)) bool grow(size_t rounded) {
    if (!base && !stepping) stepping = !address_space_unlimited() || !reserve();
    if (stepping) return step(rounded);
    return rounded <= CAP - used && make_writable(used + rounded);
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
