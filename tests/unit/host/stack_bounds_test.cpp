// The stack's lowest address found without reading the process's map against glibc's
// reading of it, under limits of whole pages and of parts of one.
#include "os/host/stack_bounds.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

namespace {

uintptr_t lowest_by_glibc() {
    pthread_attr_t attributes;
    void* address = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<uintptr_t>(address);
}

TEST(StackBoundsTest, AgreesWithTheMapsUnderEachLimit) {
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &before), 0);
    for (rlim_t soft : {rlim_t{8} << 20, rlim_t{1} << 20, rlim_t{300001}, rlim_t{64} << 20}) {
        if (before.rlim_max != RLIM_INFINITY && soft > before.rlim_max) continue;
        rlimit limit = {soft, before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_STACK, &limit), 0);
        uintptr_t lowest = lowest_stack_address_by_limit();
        EXPECT_NE(lowest, 0u) << soft;
        EXPECT_EQ(lowest, lowest_by_glibc()) << soft;
        EXPECT_EQ(lowest_stack_address(), lowest) << soft;
    }
    // Without a limit only the maps tell.
    rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    if (before.rlim_max == RLIM_INFINITY && setrlimit(RLIMIT_STACK, &none) == 0)
        EXPECT_EQ(lowest_stack_address_by_limit(), 0u);
    ASSERT_EQ(setrlimit(RLIMIT_STACK, &before), 0);
}

}  // namespace
