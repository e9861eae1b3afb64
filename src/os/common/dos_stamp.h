// DOS's date and time words of a file's modification time, for the platforms whose file
// systems count time in seconds (the host) or in 100-nanosecond ticks (Windows).
#pragma once
#include <stdint.h>

// Packs seconds since 1970-01-01 00:00:00 UTC into the DOS words, in UTC, so that stamps
// order as the instants do whatever the time zone and its changes (no two moments share a
// stamp across the end of summer time). Clamped to 1980-2107: earlier times give
// 1980-01-01 00:00:00, later ones 2107-12-31 23:59:58.
void pack_dos_stamp(long long seconds, uint16_t* date, uint16_t* time);

// The date word of the day packed last, so that a caller packing the stamps of many files,
// which mostly fall on a few days, works out each date once. day is -1 before the first.
struct DayMemo {
    long long day;
    uint16_t date;
};

// As above, with the day's date taken from memo where it is that day's, and kept there.
void pack_dos_stamp(long long seconds, uint16_t* date, uint16_t* time, DayMemo* memo);
