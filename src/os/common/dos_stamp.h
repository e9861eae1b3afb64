// A file's modification time as DOS's date and time words, for the platforms whose file
// systems keep finer times (nanoseconds on the host, 100-nanosecond ticks on Windows), with
// the part below the words' two-second grain beside them: stamps compare at the file
// system's own precision while the words a record shows stay DOS's.
#pragma once
#include <stdint.h>

struct DosStamp {
    uint16_t date;  // years since 1980 in bits 15-9, month in 8-5, day in 4-0
    uint16_t time;  // hours in bits 15-11, minutes in 10-5, seconds/2 in 4-0
    uint32_t fine;  // ticks past the two-second step the words name
};

// The stamp of the moment seconds after 1970-01-01 00:00:00 UTC and ticks past that second,
// of ticks_per_second (at most 10^9) a second. The words are in UTC, so that stamps order as
// the instants do whatever the time zone and its changes (no two moments share a stamp
// across the end of summer time). Clamped to 1980-2107: an earlier moment counts as
// 1980-01-01 00:00:00 exactly, a later one as the last tick of 2107-12-31 23:59:59.
DosStamp dos_stamp(long long seconds, uint32_t ticks, uint32_t ticks_per_second);

// The date word of the day packed last, so that a caller packing the stamps of many files,
// which mostly fall on a few days, works out each date once.
struct DayMemo {
    // That day's first second, counted from 1980-01-01 00:00:00 UTC; before the first, the
    // end of DOS's range, which begins no day of it.
    uint32_t midnight = 4039286400u;
    uint16_t date = 0;
};

// As above, with the day's date taken from memo where it is that day's, and kept there.
DosStamp dos_stamp(long long seconds, uint32_t ticks, uint32_t ticks_per_second, DayMemo* memo);
