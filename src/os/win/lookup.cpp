// find_first_entry / find_next_entry with FindFirstFileA and FindNextFileA. Windows' own
// pattern matching also tries each entry's generated short name, so that "*.htm" would find
// X.HTML through X~1.HTM; matches are therefore judged by the DOS matcher on the long
// names alone. Matches come in the order of their upper-cased names, as on the host,
// whatever order the file system lists them in. No search handle outlives a call: a record
// keeps the pattern and the last name it yielded, and the next call lists again from there,
// so a record abandoned after its first match holds nothing open.
#include "platform/lookup.h"

#include <windows.h>

#include "os/common/dos_match.h"
#include "os/win/stamp.h"

namespace {

enum Mode : uint8_t { DONE, WILDCARD };

struct SearchState {
    uint8_t mode;
    char pattern[FIND_STATE_SIZE - 1 - FIND_NAME_SIZE];  // WILDCARD: the whole pattern
    char last[FIND_NAME_SIZE];                           // WILDCARD: the upper-cased name yielded last
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

const DWORD NOT_ORDINARY =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// The name of the last match too long for the record, as find_refused_name gives it.
char refused_name[MAX_PATH];

unsigned length_of(const char* text) {
    unsigned n = 0;
    while (text[n]) ++n;
    return n;
}

// Copies text with its NUL to dest, which has room for it.
void copy_text(char* dest, const char* text) {
    while ((*dest++ = *text++)) {}
}

bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Where the last component of pattern begins: after its last separator, else after a drive.
unsigned last_component(const char* pattern) {
    unsigned start = 0;
    for (unsigned i = 0; pattern[i]; ++i)
        if (pattern[i] == '\\' || pattern[i] == '/') start = i + 1;
    if (!start && pattern[0] && pattern[1] == ':') start = 2;
    return start;
}

// Orders bytewise, as unsigned values; 0 when equal.
int compare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y || !x) return x - y;
    }
}

// Whether entry is an ordinary file that component matches; its name upper-cased into
// upper, which holds MAX_PATH bytes.
bool matching_name(const WIN32_FIND_DATAA& entry, const char* component, char* upper) {
    if (entry.dwFileAttributes & NOT_ORDINARY) return false;
    if (!dos_name_matches(component, entry.cFileName)) return false;
    for (unsigned i = 0; (upper[i] = upper_char(entry.cFileName[i])); ++i) {}
    return true;
}

// Fills the record with a match, or refuses it when its name does not fit the record.
FindResult take(FindRecord* record, const WIN32_FIND_DATAA& entry, const char* upper) {
    if (length_of(upper) >= FIND_NAME_SIZE) {
        copy_text(refused_name, entry.cFileName);
        return FIND_NAME_TOO_LONG;
    }
    record->attribute = static_cast<uint8_t>(entry.dwFileAttributes);
    uint16_t date, time;
    pack_file_time(entry.ftLastWriteTime, &date, &time);
    record->date = date;
    record->time = time;
    record->size = entry.nFileSizeLow;
    copy_text(record->name, upper);
    return FIND_MATCH;
}

// A plain name: Windows finds at most the one entry of that name, which must carry it as
// its long name, not as its short one.
FindResult find_plain(FindRecord* record, const char* pattern) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) return FIND_NONE;
    FindClose(search);
    char upper[MAX_PATH];
    return matching_name(entry, pattern + last_component(pattern), upper) ? take(record, entry, upper)
                                                                          : FIND_NONE;
}

// The match after s.last in the order of upper-cased names. Windows lists only the names
// that begin as the pattern's component does before its first wildcard, blank or ".", a
// set that holds every match, so a large directory is not listed whole for "CC.???". A
// match whose name does not fit the record ends the search with that answer, in its turn.
FindResult find_after(FindRecord* record, SearchState& s) {
    unsigned start = last_component(s.pattern);
    const char* component = s.pattern + start;
    char listed[sizeof s.pattern + 1];
    unsigned n = 0;
    for (; n < start; ++n) listed[n] = s.pattern[n];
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
            if (s.last[0] && compare(upper, s.last) <= 0) continue;
            if (found && compare(upper, best_upper) >= 0) continue;
            found = true;
            best = entry;
            copy_text(best_upper, upper);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    if (!found) {
        s.mode = DONE;
        return FIND_NONE;
    }
    FindResult result = take(record, best, best_upper);
    if (result == FIND_MATCH) {
        copy_text(s.last, best_upper);
    } else {
        s.mode = DONE;
    }
    return result;
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record);
    for (unsigned i = 0; i < sizeof *record; ++i) bytes[i] = 0;
    SearchState& s = *reinterpret_cast<SearchState*>(record->state);
    s.mode = DONE;
    const char* component = pattern + last_component(pattern);
    bool wildcard = false;
    for (const char* p = component; *p; ++p) wildcard = wildcard || is_wildcard(*p);
    if (!*component) return FIND_NONE;
    if (!wildcard) return find_plain(record, pattern);
    // A longer pattern than the state holds matches nothing.
    unsigned n = length_of(pattern);
    if (n >= sizeof s.pattern) return FIND_NONE;
    for (unsigned i = 0; i <= n; ++i) s.pattern[i] = pattern[i];
    s.mode = WILDCARD;
    return find_after(record, s);
}

FindResult find_next_entry(FindRecord* record) {
    SearchState& s = *reinterpret_cast<SearchState*>(record->state);
    return s.mode == WILDCARD ? find_after(record, s) : FIND_NONE;
}

const char* find_refused_name() { return refused_name; }

// A folder may be case-sensitive, where another spelling names another file: only a found
// name that spells the pattern's own last component, after a prefix that upper-casing
// leaves as it is, is vouched for, as the search for it is then the very same.
int find_repeats(const FindRecord* record, const char* pattern) {
    unsigned start = last_component(pattern);
    unsigned prefix_end = 0;
    for (unsigned i = 0; pattern[i]; ++i)
        if (pattern[i] == '\\' || pattern[i] == '/') prefix_end = i + 1;
    if (!prefix_end)
        for (unsigned i = 0; pattern[i]; ++i)
            if (pattern[i] == ':') prefix_end = i + 1;
    if (prefix_end != start) return 0;
    for (unsigned i = 0; i < start; ++i)
        if (pattern[i] >= 'a' && pattern[i] <= 'z') return 0;
    return compare(pattern + start, record->name) == 0;
}
