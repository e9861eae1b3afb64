// What the host's rooms take of Linux: the monotonic clock and the fields of /proc's stat.
#include "os/host/system/system.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

namespace {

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

TEST(MonotonicClock, DeadlinesLieAheadOfNow) {
    long long before = monotonic_ns();
    timespec deadline = monotonic_deadline(1000000000LL);
    long long at = deadline.tv_sec * 1000000000LL + deadline.tv_nsec;
    EXPECT_GE(at, before + 1000000000LL);
    EXPECT_LT(deadline.tv_nsec, 1000000000L);
    EXPECT_GE(monotonic_ns(), before);
    EXPECT_GT(boot_ticks(), 0u);
}

}  // namespace
