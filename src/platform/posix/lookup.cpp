// find_first_entry / find_next_entry over the cached listings. The record's state holds the
// listing's generation and id, the index range still to examine and the pattern,
// so records are independent and may be copied. A record whose listing was dropped by a
// program start since its find_first_entry ends its search: find_next_entry returns 0.
#include "platform/lookup.h"

#include <string.h>

#include <string>

#include "dir_listing.h"
#include "host_path.h"
#include "platform/common/dos_match.h"

namespace {

enum Mode : uint8_t { DONE, LITERAL, WILDCARD };

const uint32_t NO_EXACT = 0xFFFFFFFFu;

struct SearchState {
    uint32_t generation;
    uint32_t listing;
    uint32_t next;   // next index to examine
    uint32_t end;    // one past the last index that can match
    uint32_t exact;  // LITERAL: the entry of exactly the written name, still to be offered
    uint32_t skip;   // LITERAL: that entry's index, passed over in the range
    uint8_t mode;
    char pattern[FIND_STATE_SIZE - 25];  // WILDCARD: the last component, NUL-terminated
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

bool has_wildcard(const std::string& text) {
    for (char c : text)
        if (c == '*' || c == '?') return true;
    return false;
}

// The name of the last match too long for the record, as find_refused_name gives it.
std::string refused_name;

// Whether entry index of listing is a match that find may yield: FIND_MATCH with a filled
// record, FIND_NAME_TOO_LONG for a match whose name does not fit it, else FIND_NONE.
FindResult take(FindRecord* record, const SearchState& s, Listing& listing, uint32_t index) {
    ListedEntry& entry = listing.entries[index];
    if (entry.name[0] == '.') return FIND_NONE;
    if (s.mode == WILDCARD && !dos_name_matches(s.pattern, entry.name.c_str())) return FIND_NONE;
    examine_entry(listing, &entry);
    if (entry.kind != 1) return FIND_NONE;
    if (entry.upper.size() >= FIND_NAME_SIZE) {
        refused_name = entry.name;
        return FIND_NAME_TOO_LONG;
    }
    record->attribute = 0x20;
    record->time = entry.time;
    record->date = entry.date;
    record->size = entry.size;
    memcpy(record->name, entry.upper.c_str(), entry.upper.size() + 1);
    return FIND_MATCH;
}

// Examines the entries still in the state's range up to the next match or refusal; a
// refusal ends the search as its last answer does.
FindResult advance(FindRecord* record) {
    SearchState s;
    memcpy(&s, record->state, sizeof s);
    Listing* listing = s.mode == DONE ? nullptr : listing_by_id(s.generation, s.listing);
    FindResult found = FIND_NONE;
    if (listing && s.end <= listing->entries.size()) {
        if (s.exact != NO_EXACT) {
            uint32_t exact = s.exact;
            s.exact = NO_EXACT;
            found = take(record, s, *listing, exact);
        }
        while (found == FIND_NONE && s.next < s.end) {
            uint32_t index = s.next++;
            if (index == s.skip) continue;  // offered first already
            found = take(record, s, *listing, index);
        }
    }
    if (found != FIND_MATCH) s.mode = DONE;
    memcpy(record->state, &s, sizeof s);
    return found;
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    memset(record, 0, sizeof *record);
    SearchState s;
    memset(&s, 0, sizeof s);
    s.mode = DONE;
    s.exact = s.skip = NO_EXACT;
    std::string dir, last;
    if (resolve_host_directory(pattern, &dir, &last) && !last.empty() && last[0] != '.') {
        s.generation = listing_generation();
        Listing& listing = list_directory(dir, &s.listing);
        size_t first = 0, end = 0;
        if (!has_wildcard(last)) {
            // A plain name: its equal names by binary search, the one of exactly the written
            // case first, so that the entry found is the one file_open and launch resolve to.
            s.mode = LITERAL;
            equal_names(listing, upper_ascii(last), &first, &end);
            for (size_t i = first; i < end; ++i)
                if (listing.entries[i].name == last) s.exact = s.skip = static_cast<uint32_t>(i);
        } else {
            if (last.size() < sizeof s.pattern) {
                s.mode = WILDCARD;
                memcpy(s.pattern, last.c_str(), last.size() + 1);
                // Every match begins with the name field's characters before its first
                // wildcard, so only the entries with that prefix are examined.
                std::string base = last.substr(0, last.rfind('.'));
                prefixed_names(listing, upper_ascii(base.substr(0, base.find_first_of("*?"))), &first, &end);
            }
            // A longer pattern than the state holds (more than 102 characters) matches nothing.
        }
        s.next = static_cast<uint32_t>(first);
        s.end = static_cast<uint32_t>(end);
    }
    memcpy(record->state, &s, sizeof s);
    return advance(record);
}

FindResult find_next_entry(FindRecord* record) { return advance(record); }

const char* find_refused_name() { return refused_name.c_str(); }
