// The stamp counts in UTC, so stamps order as the file times do, whatever the time zone and
// its changes: no two moments share a stamp across a clock change.
#include "os/win/stamp.h"

void pack_file_time(const FILETIME& time, uint16_t* date, uint16_t* clock) {
    const uint16_t first_date = (1 << 5) | 1;                // 1980-01-01
    const uint16_t last_date = (127 << 9) | (12 << 5) | 31;  // 2107-12-31
    const uint16_t last_time = (23 << 11) | (59 << 5) | 29;  // 23:59:58
    SYSTEMTIME utc;
    // Only file times past the year 30827 fail to convert.
    bool converted = FileTimeToSystemTime(&time, &utc);
    if (converted && utc.wYear < 1980) {
        *date = first_date;
        *clock = 0;
    } else if (!converted || utc.wYear > 2107) {
        *date = last_date;
        *clock = last_time;
    } else {
        *date = static_cast<uint16_t>(((utc.wYear - 1980) << 9) | (utc.wMonth << 5) | utc.wDay);
        *clock = static_cast<uint16_t>((utc.wHour << 11) | (utc.wMinute << 5) | (utc.wSecond / 2));
    }
}
