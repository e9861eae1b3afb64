// What the host's rooms take of Linux: the monotonic clock and the fields of /proc's stat.
#include "os/host/system/system.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// Process 0 stands for the caller, so it must report the same parent as the explicit getpid().
// Negative numbers are refused.
TEST(ProcessStat, FieldsBeginAfterTheNameWithTheState) {
    char fields[512];
    ASSERT_TRUE(read_process_stat(0, fields, sizeof fields));
    char state;
    int parent;
    ASSERT_EQ(sscanf(fields, "%c %d", &state, &parent), 2) << fields;
    EXPECT_EQ(parent, getppid());
    char own[512];
    ASSERT_TRUE(read_process_stat(getpid(), own, sizeof own));
    EXPECT_EQ(sscanf(own, "%c %d", &state, &parent), 2);
    EXPECT_EQ(parent, getppid());
    EXPECT_FALSE(read_process_stat(-1, fields, sizeof fields));
}

TEST(MonotonicClock, MovesOnAndTimespecsHoldItsNanoseconds) {
    long long before = monotonic_ns();
    // Two readings may fall on the same nanosecond, so equality is allowed.
    EXPECT_GE(monotonic_ns(), before);
    // The values lie around the carry into seconds: 999999999 stays at 0 s, 1000000000 becomes 1 s
    // and 0 ns, 2500000001 becomes 2 s and 500000001 ns.
    for (long long ns : {0LL, 999999999LL, 1000000000LL, 2500000001LL, before}) {
        timespec t = timespec_of(ns);
        EXPECT_EQ(t.tv_sec * 1000000000LL + t.tv_nsec, ns) << ns;
        EXPECT_LT(t.tv_nsec, 1000000000L) << ns;
    }
}

}  // namespace
