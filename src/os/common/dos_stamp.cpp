// The civil date comes from the day count by arithmetic, not from the C library: gmtime_r
// reads the time-zone file on its first call, which costs a no-op run more than its stats.
#include "os/common/dos_stamp.h"

namespace {

const long long SECONDS_PER_DAY = 86400;
const long long FIRST_SECOND = 315532800;  // 1980-01-01 00:00:00
const long long LAST_SECOND = 4354819199;  // 2107-12-31 23:59:59

struct CivilDate {
    long long year;
    unsigned month, day;
};

// The Gregorian date of a day count since 1970-01-01, by eras of 400 years (146,097 days)
// that start on 1 March, so that the leap day ends a year.
CivilDate civil_from_days(long long days) {
    days += 719468;  // from 0000-03-01
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
    unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    unsigned shifted_month = (5 * day_of_year + 2) / 153;  // 0 is March
    CivilDate date;
    date.day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    date.month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    date.year = static_cast<long long>(year_of_era) + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

// The time word of a second of the day: DOS counts its seconds in twos.
uint16_t time_word(unsigned of_day) {
    return static_cast<uint16_t>(((of_day / 3600) << 11) | ((of_day / 60 % 60) << 5) | (of_day % 60 / 2));
}

}  // namespace

DosStamp dos_stamp(long long seconds, uint32_t ticks, uint32_t ticks_per_second) {
    if (seconds < FIRST_SECOND) {
        seconds = FIRST_SECOND;
        ticks = 0;
    } else if (seconds > LAST_SECOND) {
        seconds = LAST_SECOND;
        ticks = ticks_per_second - 1;
    }
    long long days = seconds / SECONDS_PER_DAY;
    unsigned of_day = static_cast<unsigned>(seconds - days * SECONDS_PER_DAY);
    CivilDate civil = civil_from_days(days);
    DosStamp stamp;
    stamp.date = static_cast<uint16_t>(((civil.year - 1980) << 9) | (civil.month << 5) | civil.day);
    stamp.time = time_word(of_day);
    stamp.fine = of_day % 2 * ticks_per_second + ticks;
    return stamp;
}

DosStamp dos_stamp(long long seconds, uint32_t ticks, uint32_t ticks_per_second, DayMemo* memo) {
    // The range holds fewer than 2^32 seconds and begins at a midnight, so the time of day
    // is 32-bit arithmetic, and a moment before the memo's day wraps round past its end; a
    // new day takes the full packing.
    if (seconds < FIRST_SECOND || seconds > LAST_SECOND) return dos_stamp(seconds, ticks, ticks_per_second);
    uint32_t since_first = static_cast<uint32_t>(seconds - FIRST_SECOND);
    uint32_t of_day = since_first - memo->midnight;
    if (of_day >= 86400u) {
        DosStamp stamp = dos_stamp(seconds, ticks, ticks_per_second);
        memo->midnight = since_first - since_first % 86400u;
        memo->date = stamp.date;
        return stamp;
    }
    return DosStamp{memo->date, time_word(of_day), of_day % 2 * ticks_per_second + ticks};
}
