// find_first_entry / find_next_entry on the host. A plain name is first tried as written,
// with one stat and no listing (an entry of exactly the written name is always the one
// offered first); every other search runs over the directory's cached listing. The
// record's state holds the listing's generation and id, the index range still to examine
// and the pattern, so records are independent and may be copied. A record whose listing
// was dropped by a program start since its find_first_entry ends its search:
// find_next_entry answers FIND_NONE. Where a folder may be searched but not read, its
// listing is empty, so a plain name that misses there is tried once more in the spellings
// that need no listing.
#include "platform/lookup.h"

#include <limits.h>
#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "os/common/dos_devices.h"
#include "os/common/dos_match.h"
#include "os/common/dos_stamp.h"
#include "os/host/dir_listing.h"
#include "os/host/host_path.h"
#include "os/host/stamps_ahead.h"

namespace {

// EXACT: the entry of exactly the written name was found by stat; the pattern is kept,
// and a next call goes on over the listing as LITERAL would, past that entry.
enum Mode : uint8_t { DONE, LITERAL, WILDCARD, EXACT };

struct SearchState {
    uint32_t generation;
    uint32_t listing;
    uint32_t next;   // LITERAL: the next entry of the chain of equal names, or NO_ENTRY;
                     // WILDCARD: the next position in the sorted listing to examine;
                     // EXACT: where the pattern's last component begins
    uint32_t end;    // WILDCARD: one past the last position that can match
    uint32_t exact;  // LITERAL: the entry of exactly the written name, still to be offered
    uint32_t skip;   // LITERAL: that entry, passed over in the chain
    uint8_t mode;
    char pattern[FIND_STATE_SIZE - 25];  // WILDCARD: the last component; EXACT: the whole pattern
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

bool has_wildcard(const std::string& text) {
    for (char c : text)
        if (c == '*' || c == '?') return true;
    return false;
}

// The name of the last match too long for the record, as find_refused_name gives it.
std::string refused_name;

FindResult refuse(const char* name) {
    refused_name = name;
    return FIND_NAME_TOO_LONG;
}

// Whether entry index of listing is a match that find may yield: FIND_MATCH with a filled
// record, FIND_NAME_TOO_LONG for a match whose name does not fit it, else FIND_NONE.
FindResult take(FindRecord* record, const SearchState& s, Listing& listing, uint32_t index) {
    ListedEntry& entry = listing.entries[index];
    if (entry.name[0] == '.') return FIND_NONE;
    if (s.mode == WILDCARD && (!dos_name_matches(s.pattern, entry.name) || names_a_device(entry.name)))
        return FIND_NONE;
    examine_entry(listing, &entry);
    if (entry.kind != 1) return FIND_NONE;
    if (entry.length >= FIND_NAME_SIZE) return refuse(entry.name);
    record->attribute = 0x20;
    record->time = entry.time;
    record->date = entry.date;
    record->size = entry.size;
    memcpy(record->name, entry.upper, entry.length + 1);
    return FIND_MATCH;
}

// Sets s to search the listing of host directory dir for last, a plain name or a pattern.
void start_listing_search(SearchState& s, const std::string& dir, const std::string& last) {
    s.generation = listing_generation();
    Listing& listing = list_directory(dir, &s.listing);
    size_t first = 0, end = 0;
    s.mode = DONE;
    s.exact = s.skip = NO_ENTRY;
    if (!has_wildcard(last)) {
        // A plain name: its equal names by the name index, the one of exactly the written
        // case first, so that the entry found is the one file_open and launch resolve to.
        s.mode = LITERAL;
        first = first_equal_name(listing, last.c_str(), last.size());
        for (uint32_t i = static_cast<uint32_t>(first); i != NO_ENTRY; i = listing.entries[i].next_equal)
            if (listing.entries[i].name == last) s.exact = s.skip = i;
    } else if (last.size() < sizeof s.pattern) {
        s.mode = WILDCARD;
        memcpy(s.pattern, last.c_str(), last.size() + 1);
        // Every match begins with the name field's characters before its first
        // wildcard, so only the entries with that prefix are examined.
        std::string base = last.substr(0, last.rfind('.'));
        prefixed_names(listing, upper_ascii(base.substr(0, base.find_first_of("*?"))), &first, &end);
    }
    // A longer pattern than the state holds (more than 102 characters) matches nothing.
    s.next = static_cast<uint32_t>(first);
    s.end = static_cast<uint32_t>(end);
}

// Fills the record and its state for the ordinary file named exactly as pattern (length
// bytes), whose last component is last, with its stat st. Of the state only what a next
// call reads is written.
FindResult take_exact(FindRecord* record, const char* pattern, size_t length, const char* last,
                      const HostStat& st) {
    size_t size = strlen(last);
    if (size >= FIND_NAME_SIZE) return refuse(last);
    record->attribute = 0x20;
    uint16_t date, time;
    pack_dos_stamp(st.mtime, &date, &time);
    record->date = date;
    record->time = time;
    record->size = st.size;
    for (size_t i = 0; i <= size; ++i) record->name[i] = upper_letter(last[i]);
    record->state[offsetof(SearchState, mode)] = EXACT;
    uint32_t last_at = static_cast<uint32_t>(length - size);  // last is the pattern's tail
    memcpy(record->state + offsetof(SearchState, next), &last_at, sizeof last_at);
    uint32_t generation = listing_generation();
    memcpy(record->state + offsetof(SearchState, generation), &generation, sizeof generation);
    memcpy(record->state + offsetof(SearchState, pattern), pattern, length + 1);
    return FIND_MATCH;
}

// Examines the entries still in the state's range up to the next match or refusal; a
// refusal ends the search as its last answer does.
FindResult advance(FindRecord* record) {
    SearchState s;
    memcpy(&s, record->state, sizeof s);
    if (s.mode == EXACT) {
        std::string dir, last;
        if (s.generation == listing_generation() && resolve_host_directory(s.pattern, &dir, &last)) {
            start_listing_search(s, dir, last);
            s.exact = NO_ENTRY;  // offered by find_first_entry; skip still passes over it
        } else {
            s.mode = DONE;
        }
    }
    Listing* listing = s.mode == DONE ? nullptr : listing_by_id(s.generation, s.listing);
    FindResult found = FIND_NONE;
    if (listing && s.mode == LITERAL) {
        if (s.exact != NO_ENTRY) {
            uint32_t exact = s.exact;
            s.exact = NO_ENTRY;
            found = take(record, s, *listing, exact);
        }
        while (found == FIND_NONE && s.next != NO_ENTRY) {
            uint32_t index = s.next;
            s.next = listing->entries[index].next_equal;
            if (index == s.skip) continue;  // offered first already
            found = take(record, s, *listing, index);
        }
    } else if (listing && s.end <= listing->sorted.size()) {
        while (found == FIND_NONE && s.next < s.end)
            found = take(record, s, *listing, listing->sorted[s.next++]);
    }
    if (found != FIND_MATCH) s.mode = DONE;
    memcpy(record->state, &s, sizeof s);
    return found;
}

// A plain name that missed where a directory on its way may be searched but not read: the
// spellings that need no listing, the makefile's own of it and its lower case, each with
// one stat of every component as written.
FindResult find_spelled_otherwise(FindRecord* record, const char* pattern, size_t length) {
    const char* last;
    if (!plain_last_component(pattern, &last)) return FIND_NONE;
    std::vector<std::string> spellings;
    for (const char* spelling : written_spellings(pattern)) spellings.push_back(spelling);
    std::string lower = pattern;
    for (char& c : lower) c = lower_letter(c);
    if (lower != pattern) spellings.push_back(lower);
    for (const std::string& spelling : spellings) {
        char host[PATH_MAX];
        if (!exact_host_path(spelling.c_str(), host, sizeof host)) continue;
        HostStat st = stat_host(host);
        if (st.regular) return take_exact(record, pattern, length, last, st);
    }
    return FIND_NONE;
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    // A name that exists exactly as written is the first match, whatever else the
    // directory holds, so a foreseen one needs no listing, and neither does one whose
    // directory has not been listed yet.
    // A device name is never a file, as on DOS, even where a Linux folder holds one so named.
    if (names_a_device(pattern)) {
        memset(record, 0, sizeof *record);
        return FIND_NONE;
    }
    size_t length = strlen(pattern);
    bool keeps = length < sizeof SearchState::pattern;
    HostStat st;
    const char* written_last;
    if (keeps && foreseen_file(pattern, &st, &written_last))
        return take_exact(record, pattern, length, written_last, st);
    memset(record, 0, sizeof *record);
    SearchState s;
    memset(&s, 0, sizeof s);
    s.mode = DONE;
    s.exact = s.skip = NO_ENTRY;
    uint32_t unreadable_before = unreadable_listings_met();
    std::string dir, last;
    if (resolve_host_directory(pattern, &dir, &last) && !last.empty() && last[0] != '.') {
        if (keeps && !has_wildcard(last) && !listing_is_fresh(dir)) {
            st = stat_host(dir.empty() ? last.c_str() : join_host_path(dir, last).c_str());
            if (st.regular) return take_exact(record, pattern, length, last.c_str(), st);
        }
        start_listing_search(s, dir, last);
    }
    memcpy(record->state, &s, sizeof s);
    FindResult found = advance(record);
    if (found == FIND_NONE && keeps && unreadable_listings_met() != unreadable_before)
        return find_spelled_otherwise(record, pattern, length);
    return found;
}

FindResult find_next_entry(FindRecord* record) { return advance(record); }

const char* find_refused_name() { return refused_name.c_str(); }
