// The arithmetic packing against the C library's calendar, over leap days, century years and
// the clamps at both ends of DOS's range, and the part of a stamp below DOS's two seconds.
#include "os/common/dos_stamp.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

uint16_t date_of(const tm& t) {
    return static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}
uint16_t time_of(const tm& t) {
    return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

TEST(DosStampTest, AgreesWithTheCalendarThroughoutTheRange) {
    // Every 1,000,003 seconds (about 11.6 days, so every time of day and every month comes
    // round) from 1980 to 2107, and each day around the leap days of 2000 (a leap century)
    // and 2100 (not one).
    std::vector<long long> moments;
    for (long long s = 315532800; s < 4354819200; s += 1000003) moments.push_back(s);
    for (long long day :
         {11015LL, 11016LL, 11017LL, 47540LL, 47541LL})  // 2000-02-28, -29, 03-01; 2100-02-28, 03-01
        for (long long s : {0LL, 1LL, 43210LL, 86399LL}) moments.push_back(day * 86400 + s);
    // One memo through them all: it meets runs of moments of one day and changes of day.
    DayMemo memo;
    for (long long s : moments) {
        time_t t = static_cast<time_t>(s);
        tm utc;
        ASSERT_NE(gmtime_r(&t, &utc), nullptr);
        DosStamp stamp = dos_stamp(s, 7, 10);
        ASSERT_EQ(stamp.date, date_of(utc)) << s;
        ASSERT_EQ(stamp.time, time_of(utc)) << s;
        ASSERT_EQ(stamp.fine, s % 2 * 10 + 7u) << s;
        DosStamp memo_stamp = dos_stamp(s, 7, 10, &memo);
        ASSERT_EQ(memo_stamp.date, stamp.date) << s;
        ASSERT_EQ(memo_stamp.time, stamp.time) << s;
        ASSERT_EQ(memo_stamp.fine, stamp.fine) << s;
    }
}

// Moments before 1980 count as its first instant, moments after 2107 as its last tick, so
// that stamps out of the range order as the moments do or tie.
TEST(DosStampTest, ClampsToDosRange) {
    struct Row {
        long long seconds;
        uint32_t ticks;
        uint16_t date, time;
        uint32_t fine;
    };
    const uint16_t first = (1 << 5) | 1, last = (127 << 9) | (12 << 5) | 31,
                   last_time = (23 << 11) | (59 << 5) | 29;
    const uint32_t last_tick = 2 * 1000000000u - 1;
    for (Row r :
         {Row{-(1LL << 40), 5, first, 0, 0}, Row{-1, 999999999, first, 0, 0},
          Row{315532799, 999999999, first, 0, 0}, Row{315532800, 0, first, 0, 0},
          Row{315532800, 1, first, 0, 1}, Row{4354819199, 0, last, last_time, 1000000000},
          Row{4354819199, 999999999, last, last_time, last_tick},
          Row{4354819200, 0, last, last_time, last_tick}, Row{1LL << 40, 0, last, last_time, last_tick}}) {
        // The second pass finds the day in the memo wherever the first kept it there.
        DayMemo memo;
        for (int pass = 0; pass < 2; ++pass) {
            DosStamp stamp = dos_stamp(r.seconds, r.ticks, 1000000000, &memo);
            EXPECT_EQ(stamp.date, r.date) << r.seconds;
            EXPECT_EQ(stamp.time, r.time) << r.seconds;
            EXPECT_EQ(stamp.fine, r.fine) << r.seconds << "+" << r.ticks;
        }
    }
}

// The part below DOS's grain counts the ticks past the even second the time word names: of
// the host's nanoseconds or of Windows' 100-nanosecond ticks.
TEST(DosStampTest, FinePartCountsTicksPastTheTwoSecondStep) {
    const long long even = 961076730;  // 2000-06-15 13:45:30
    const uint16_t time = (13 << 11) | (45 << 5) | 15;
    struct Row {
        long long seconds;
        uint32_t ticks, per_second, fine;
    };
    for (Row r : {Row{even, 0, 1000000000, 0}, Row{even, 1, 1000000000, 1},
                  Row{even + 1, 0, 1000000000, 1000000000}, Row{even + 1, 999999999, 1000000000, 1999999999},
                  Row{even, 1, 10000000, 1}, Row{even + 1, 9999999, 10000000, 19999999}}) {
        DosStamp stamp = dos_stamp(r.seconds, r.ticks, r.per_second);
        EXPECT_EQ(stamp.time, time) << r.seconds;
        EXPECT_EQ(stamp.fine, r.fine) << r.seconds << "+" << r.ticks << "/" << r.per_second;
    }
}

}  // namespace
