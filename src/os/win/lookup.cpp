// find_first_entry / find_next_entry with FindFirstFileA and FindNextFileA. Windows' own
// pattern matching also tries each entry's generated short name, so that "*.htm" would find
// X.HTML through X~1.HTM; matches are therefore judged by the DOS matcher on the long
// names alone. Matches come in the order of their upper-cased names, as on the host,
// whatever order the file system lists them in. No search handle outlives a call: a record
// keeps the pattern and the last name it yielded, and the next call lists again from there,
// so a record abandoned after its first match holds nothing open.
#include "platform/lookup.h"

#include <windows.h>

#include "base/names.h"
#include "base/text.h"
#include "os/common/dos_match.h"
#include "os/common/dos_stamp.h"

namespace {

// How a record's search goes on: a literal name is answered at once, so only a wildcard
// search has a state to keep.
enum Mode : uint8_t { DONE, WILDCARD };

// WILDCARD: the pattern, listed again at each call past the name yielded last.
struct ListedAgain {
    char pattern[MAX_PATH];     // the whole pattern; a longer one matches nothing
    char last[FIND_NAME_SIZE];  // the upper-cased name yielded last; "" before the first
};

// Of one byte's alignment, so that it may stand in a packed record.
struct SearchState {
    Mode mode;
    ListedAgain wildcard;
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

SearchState& state_of(FindRecord* record) { return *reinterpret_cast<SearchState*>(record->state); }

const DWORD NOT_ORDINARY =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// The name of the last match too long for the record, as find_refused_name gives it.
char refused_name[MAX_PATH];

const uint32_t TICKS_PER_SECOND = 10000000;

// The stamp of a file time, which counts 100-nanosecond ticks since 1601 (UTC).
DosStamp stamp_of(const FILETIME& time) {
    unsigned long long ticks =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    long long seconds = static_cast<long long>(ticks / TICKS_PER_SECOND) - 11644473600LL;
    return dos_stamp(seconds, static_cast<uint32_t>(ticks % TICKS_PER_SECOND), TICKS_PER_SECOND);
}

// Whether entry is an ordinary file that component matches; its name upper-cased into
// upper, which holds MAX_PATH bytes.
bool matching_name(const WIN32_FIND_DATAA& entry, const char* component, char* upper) {
    if ((entry.dwFileAttributes & NOT_ORDINARY) || names_a_device(entry.cFileName)) return false;
    if (!dos_name_matches(component, entry.cFileName)) return false;
    for (unsigned i = 0; (upper[i] = upper_letter(entry.cFileName[i])); ++i) {}
    return true;
}

// Fills the record with a match, or refuses it when its name does not fit the record.
FindResult take(FindRecord* record, const WIN32_FIND_DATAA& entry, const char* upper) {
    if (text_length(upper) >= FIND_NAME_SIZE) {
        text_copy(refused_name, entry.cFileName);
        return FIND_NAME_TOO_LONG;
    }
    record->attribute = static_cast<uint8_t>(entry.dwFileAttributes);
    DosStamp stamp = stamp_of(entry.ftLastWriteTime);
    record->date = stamp.date;
    record->time = stamp.time;
    record->fine_time = stamp.fine;
    record->size = entry.nFileSizeLow;
    text_copy(record->name, upper);
    return FIND_MATCH;
}

// A literal name, whose last component is component: Windows finds at most the one entry of
// that name, which must carry it as its long name, not as its short one.
FindResult find_literal(FindRecord* record, const char* pattern, const char* component) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) return FIND_NONE;
    FindClose(search);
    char upper[MAX_PATH];
    return matching_name(entry, component, upper) ? take(record, entry, upper) : FIND_NONE;
}

// The match after the search's last name in the order of upper-cased names, the search
// ended (s.mode DONE) when there is none. Windows lists only the names that begin as the
// pattern's component does before its first wildcard, blank or ".", a set that holds every
// match, so a large directory is not listed whole for "CC.???". A match whose name does not
// fit the record ends the search with that answer, in its turn.
FindResult find_after(FindRecord* record, SearchState& s) {
    ListedAgain& wildcard = s.wildcard;
    unsigned start = last_component_at(wildcard.pattern);
    const char* component = wildcard.pattern + start;
    char listed[sizeof wildcard.pattern + 1];
    unsigned n = 0;
    for (; n < start; ++n) listed[n] = wildcard.pattern[n];
    for (const char* p = component; *p && !is_wildcard(*p) && *p != '.' && *p != ' '; ++p) listed[n++] = *p;
    listed[n++] = '*';
    listed[n] = '\0';

    WIN32_FIND_DATAA entry, best;
    char upper[MAX_PATH], best_upper[MAX_PATH];
    bool found = false;
    HANDLE search = FindFirstFileA(listed, &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!matching_name(entry, component, upper)) continue;
            if (wildcard.last[0] && text_compare(upper, wildcard.last) <= 0) continue;
            if (found && text_compare(upper, best_upper) >= 0) continue;
            found = true;
            best = entry;
            text_copy(best_upper, upper);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    if (!found) {
        s.mode = DONE;
        return FIND_NONE;
    }
    FindResult result = take(record, best, best_upper);
    if (result == FIND_MATCH) {
        text_copy(wildcard.last, best_upper);
    } else {
        s.mode = DONE;
    }
    return result;
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record);
    for (unsigned i = 0; i < sizeof *record; ++i) bytes[i] = 0;
    SearchState& s = state_of(record);
    s.mode = DONE;
    const char* component = pattern + last_component_at(pattern);
    if (!*component) return FIND_NONE;
    // FindFirstFileA answers a device name, in any folder, with a made-up file.
    if (!holds_wildcard(component))
        return names_a_device(pattern) ? FIND_NONE : find_literal(record, pattern, component);
    // A longer pattern than the state holds matches nothing.
    if (!text_copy_bounded(s.wildcard.pattern, sizeof s.wildcard.pattern, pattern)) return FIND_NONE;
    s.mode = WILDCARD;
    return find_after(record, s);
}

FindResult find_next_entry(FindRecord* record) {
    SearchState& s = state_of(record);
    return s.mode == WILDCARD ? find_after(record, s) : FIND_NONE;
}

const char* find_refused_name() { return refused_name; }
