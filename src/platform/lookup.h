// Directory entry lookup: find first and find next over ordinary files, with a record owned
// by the caller, so searches held in different records never disturb each other. The
// platform realises it. A name that a search reported (after the pattern's directory prefix
// upper-cased), searched again before any program has started, finds the same file, as on
// DOS; only a folder holding names that differ by case alone could tell otherwise, and there
// the core takes the reported record rather than search again.
#pragma once
#include <stdint.h>
#include "platform/traits.h"

struct FindRecord {
    // The platform's own state of the search, kept between a first and a next call; the
    // core only copies it with the record.
    uint8_t state[FIND_STATE_SIZE];
    uint8_t attribute;
    uint16_t time;  // hours in bits 15-11, minutes in 10-5, seconds/2 in 4-0
    uint16_t date;  // years since 1980 in bits 15-9, month in 8-5, day in 4-0
    uint32_t size;
    char name[FIND_NAME_SIZE];  // bare name and extension, upper case, NUL-terminated
#if FINE_STAMPS
    // The stamp's part below the two seconds that time counts, in the file system's own
    // ticks; 0 where it keeps no finer stamps (FAT).
    uint32_t fine_time;
#endif
} __attribute__((packed));

enum FindResult {
    FIND_NONE = 0,           // no (further) ordinary file matched
    FIND_MATCH = 1,          // the record holds the next match
    FIND_NAME_TOO_LONG = 2,  // a match's name does not fit the record: see find_refused_name
};

// Searches for pattern (a drive, a directory path, '*' and '?' in its last component).
// Fills the record when an ordinary file matched.
FindResult find_first_entry(FindRecord* record, const char* pattern);

// Continues the search of a record filled by find_first_entry.
FindResult find_next_entry(FindRecord* record);

// The name of the file a search answered FIND_NAME_TOO_LONG for, until the next search. A
// platform whose names always fit the record never gives that answer.
const char* find_refused_name();
