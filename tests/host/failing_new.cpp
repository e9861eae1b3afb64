// The global allocation functions of vexil_failing_new, a test build of vexil: when the
// environment sets FAIL_NEW_AT=N, the Nth allocation (counted from 1) and every one after
// it fail, as in a process that has run out of memory. A failure is handled as the
// library's own allocator does: the new-handler is called, or std::bad_alloc is thrown
// when there is none.
#include <cstdlib>
#include <new>

namespace {

long allocations;

bool fails_now() {
    static const long fail_at = [] {
        const char* text = std::getenv("FAIL_NEW_AT");
        return text ? std::atol(text) : 0L;
    }();
    return fail_at > 0 && ++allocations >= fail_at;
}

}  // namespace

void* operator new(std::size_t size) {
    for (;;) {
        if (!fails_now())
            if (void* block = std::malloc(size ? size : 1)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) { return nullptr; }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
