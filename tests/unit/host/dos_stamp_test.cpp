// The arithmetic packing against the C library's calendar, over leap days, century years and
// the clamps at both ends of DOS's range.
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
    DayMemo memo = {-1, 0};
    for (long long s : moments) {
        time_t t = static_cast<time_t>(s);
        tm utc;
        ASSERT_NE(gmtime_r(&t, &utc), nullptr);
        uint16_t date, time, memo_date, memo_time;
        pack_dos_stamp(s, &date, &time);
        ASSERT_EQ(date, date_of(utc)) << s;
        ASSERT_EQ(time, time_of(utc)) << s;
        pack_dos_stamp(s, &memo_date, &memo_time, &memo);
        ASSERT_EQ(memo_date, date) << s;
        ASSERT_EQ(memo_time, time) << s;
    }
}

TEST(DosStampTest, ClampsToDosRange) {
    struct Row {
        long long seconds;
        uint16_t date, time;
    };
    const uint16_t first = (1 << 5) | 1, last = (127 << 9) | (12 << 5) | 31,
                   last_time = (23 << 11) | (59 << 5) | 29;
    for (Row r : {Row{-(1LL << 40), first, 0}, Row{-1, first, 0}, Row{315532799, first, 0},
                  Row{315532800, first, 0}, Row{4354819199, last, last_time},
                  Row{4354819200, last, last_time}, Row{1LL << 40, last, last_time}}) {
        uint16_t date, time;
        pack_dos_stamp(r.seconds, &date, &time);
        EXPECT_EQ(date, r.date) << r.seconds;
        EXPECT_EQ(time, r.time) << r.seconds;
    }
}

}  // namespace
