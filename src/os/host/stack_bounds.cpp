// The stack's mapping ends where the kernel put the program's file name at exec (the name,
// its NUL and a null pointer fill the mapping's last bytes), and grows down from there by
// at most the limit; under a finite limit the kernel keeps every other mapping further off.
// That costs no file: glibc's way opens and parses /proc/self/maps, and remains for what the
// first does not settle (no limit, or a loader that laid the stack out otherwise, as
// valgrind does).
#include "os/host/stack_bounds.h"

#include <pthread.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/resource.h>

namespace {

// The end of the stack's mapping, by the file name's place; 0 when the name is not where
// the kernel puts it.
uintptr_t stack_end(uintptr_t page) {
    const char* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!name) return 0;
    uintptr_t end = reinterpret_cast<uintptr_t>(name) + strlen(name) + 1 + sizeof(void*);
    return end % page == 0 ? end : 0;
}

// The lowest address as glibc reports the stack's extent.
uintptr_t lowest_by_maps() {
    uintptr_t lowest = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* address;
        size_t size;
        if (pthread_attr_getstack(&attributes, &address, &size) == 0)
            lowest = reinterpret_cast<uintptr_t>(address);
        pthread_attr_destroy(&attributes);
    }
    return lowest;
}

}  // namespace

uintptr_t lowest_stack_address_by_limit() {
    rlimit limit;
    uintptr_t page = getauxval(AT_PAGESZ);
    uintptr_t here = reinterpret_cast<uintptr_t>(&limit);
    if (!page || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    uintptr_t end = stack_end(page);
    // As glibc does, the limit counts in whole pages.
    uintptr_t size = static_cast<uintptr_t>(limit.rlim_cur) & ~(page - 1);
    return end > here && size > end - here ? end - size : 0;
}

uintptr_t lowest_stack_address() {
    uintptr_t lowest = lowest_stack_address_by_limit();
    return lowest ? lowest : lowest_by_maps();
}
