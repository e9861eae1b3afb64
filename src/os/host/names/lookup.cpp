// find_first_entry / find_next_entry on the host. A plain name is first tried as written,
// with one stat and no listing (an entry of exactly the written name is always the one
// offered first); a foreseen one takes the stat read ahead. One that misses so is tried in
// its other spellings, one stat each, where they are fewer than its directory holds names,
// else over the directory's cached listing: the same files in the same order either way.
// Every wildcard search runs over the listing. The record's state holds the listing's
// generation and id, the index range or spelling still to examine and the pattern, so
// records are independent and may be copied. A record whose generation was ended by a
// program start since its find_first_entry ends its search: find_next_entry answers
// FIND_NONE. Where a folder may be searched but not read, its listing is empty, so a plain
// name too long to be tried in every spelling is tried in those the makefile writes and in
// lower case.
#include "platform/lookup.h"

#include <limits.h>
#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/names.h"
#include "base/text.h"
#include "os/common/dos_match.h"
#include "os/host/names/dir_listing.h"
#include "os/host/names/host_path.h"
#include "os/host/names/names.h"
#include "os/host/names/spellings.h"

namespace {

// EXACT: the entry of exactly the written name was found by stat; a next call goes on as
// a name missing as written would, past that entry. EXACT_KEPT: the same for a foreseen
// pattern, which lives for the run, so that the state holds its address, not its text.
enum Mode : uint8_t { DONE, LITERAL, WILDCARD, EXACT, SPELLINGS, EXACT_KEPT };

struct SearchState {
    uint32_t generation;
    uint32_t listing;
    uint32_t next;   // LITERAL: the next entry of the chain of equal names, or NO_ENTRY;
                     // WILDCARD: the next position in the sorted listing to examine;
                     // SPELLINGS: the number of the next spelling to try
    uint32_t end;    // WILDCARD: one past the last position that can match;
                     // EXACT, SPELLINGS: where the pattern's last component begins
    uint32_t exact;  // LITERAL: the entry of exactly the written name, still to be offered
    uint32_t skip;   // LITERAL: that entry, passed over in the chain; SPELLINGS: the number
                     // of the spelling tried already, or NO_ENTRY
    uint8_t mode;
    // WILDCARD: the last component; EXACT, SPELLINGS: the whole pattern; EXACT_KEPT: its address
    char pattern[FIND_STATE_SIZE - 25];
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

// The source of stats read ahead, while there is one.
StatsAhead stats_ahead;

// The name of the last match too long for the record, as find_refused_name gives it.
std::string refused_name;

FindResult refuse(const char* name) {
    refused_name = name;
    return FIND_NAME_TOO_LONG;
}

// Fills the record's match for an ordinary file whose name is last (size bytes).
FindResult take_file(FindRecord* record, const char* last, size_t size, const LookupStat& st) {
    if (size >= FIND_NAME_SIZE) return refuse(last);
    record->attribute = 0x20;
    record->date = st.date;
    record->time = st.time;
    record->size = st.size;
    for (size_t i = 0; i < size; ++i) record->name[i] = upper_letter(last[i]);
    record->name[size] = '\0';
    return FIND_MATCH;
}

// Whether entry index of listing is a match that find may yield: FIND_MATCH with a filled
// record, FIND_NAME_TOO_LONG for a match whose name does not fit it, else FIND_NONE.
FindResult take(FindRecord* record, const SearchState& s, Listing& listing, uint32_t index) {
    ListedEntry& entry = listing.entries[index];
    if (entry.name[0] == '.') return FIND_NONE;
    if (s.mode == WILDCARD && (!dos_name_matches(s.pattern, entry.name) || names_a_device(entry.name)))
        return FIND_NONE;
    examine_entry(listing, &entry);
    if (!entry.regular) return FIND_NONE;
    if (entry.length >= FIND_NAME_SIZE) return refuse(entry.name);
    record->attribute = 0x20;
    record->time = entry.time;
    record->date = entry.date;
    record->size = entry.size;
    memcpy(record->name, entry.upper, entry.length + 1);
    return FIND_MATCH;
}

// Sets s to search listing (id) for last, a plain name or a pattern.
void start_listing_search(SearchState& s, Listing& listing, uint32_t id, const std::string& last) {
    s.generation = listing_generation();
    s.listing = id;
    size_t first = 0, end = 0;
    s.mode = DONE;
    s.exact = s.skip = NO_ENTRY;
    if (!holds_wildcard(last.c_str())) {
        // A plain name: its equal names by the name index, the one of exactly the written
        // case first, so that the entry found is the one file_open and launch resolve to.
        s.mode = LITERAL;
        first = first_equal_name(listing, last.c_str(), last.size());
        s.exact = s.skip = exact_equal_name(listing, static_cast<uint32_t>(first), last);
    } else if (last.size() < sizeof s.pattern) {
        s.mode = WILDCARD;
        memcpy(s.pattern, last.c_str(), last.size() + 1);
        // Every match begins with the name field's characters before its first
        // wildcard, so only the entries with that prefix are examined.
        std::string base(last.c_str(), extension_of(last.c_str()));
        prefixed_names(listing, upper_ascii(base.substr(0, base.find_first_of("*?"))), &first, &end);
    }
    // A longer pattern than the state holds (more than 102 characters) matches nothing.
    s.next = static_cast<uint32_t>(first);
    s.end = static_cast<uint32_t>(end);
}

// Fills the record and its state for the ordinary file named exactly as pattern (length
// bytes), whose last component begins at last_at, with its stat st; kept: pattern lives for
// the run. Of the state only what a next call reads is written.
FindResult take_exact(FindRecord* record, const char* pattern, size_t length, size_t last_at,
                      const LookupStat& st, bool kept) {
    FindResult found = take_file(record, pattern + last_at, length - last_at, st);
    if (found != FIND_MATCH) return found;
    record->state[offsetof(SearchState, mode)] = kept ? EXACT_KEPT : EXACT;
    uint32_t at = static_cast<uint32_t>(last_at);
    memcpy(record->state + offsetof(SearchState, end), &at, sizeof at);
    uint32_t generation = listing_generation();
    memcpy(record->state + offsetof(SearchState, generation), &generation, sizeof generation);
    if (kept)
        memcpy(record->state + offsetof(SearchState, pattern), &pattern, sizeof pattern);
    else
        memcpy(record->state + offsetof(SearchState, pattern), pattern, length + 1);
    return FIND_MATCH;
}

// Whether the host path of exactly the written pattern is that of last in host directory
// dir: then the stat of the written pattern tried last's written spelling there.
bool written_path_is(const char* pattern, const std::string& dir, const std::string& last) {
    char host[PATH_MAX];
    return exact_host_path(pattern, host, sizeof host) && join_host_path(dir, last) == host;
}

// Sets s, whose pattern (the whole of it, its last component at s.end) is a plain name
// that missed as written or was offered as written already, to the search of the files of
// its name that are still to come: over its directory's listing, or by trying each
// spelling; DONE when its directory is missing.
void search_other_spellings(SearchState& s, bool exact_offered) {
    std::string dir, last;
    if (s.generation != listing_generation() || !resolve_host_directory(s.pattern, &dir, &last)) {
        s.mode = DONE;
        return;
    }
    uint64_t others = other_spellings(last.c_str(), last.size());
    uint32_t id;
    if (Listing* listing = listing_for_miss(dir, others > UINT32_MAX - 1 ? UINT64_MAX : others, &id)) {
        start_listing_search(s, *listing, id, last);
        if (exact_offered) s.exact = NO_ENTRY;  // skip still passes over it
    } else {
        s.mode = SPELLINGS;
        s.next = 0;
        // The written spelling was tried where the directory part resolved as written.
        bool tried = exact_offered || written_path_is(s.pattern, dir, last);
        s.skip = tried ? static_cast<uint32_t>(spelling_number(last.c_str(), last.size())) : NO_ENTRY;
    }
}

// The next spelling of the state's pattern, from s.next on, that names an ordinary file.
FindResult next_spelling(FindRecord* record, SearchState& s) {
    std::string dir, last;
    if (!resolve_host_directory(s.pattern, &dir, &last)) return FIND_NONE;
    uint64_t others = other_spellings(last.c_str(), last.size());
    std::string spelling = last;
    while (s.next <= others) {
        uint32_t number = s.next++;
        if (number == s.skip) continue;
        spell(last.c_str(), last.size(), number, &spelling[0]);
        LookupStat st = stat_for_lookup(join_host_path(dir, spelling).c_str());
        if (st.regular) return take_file(record, spelling.c_str(), spelling.size(), st);
    }
    return FIND_NONE;
}

// Examines what the state still holds up to the next match or refusal; a refusal ends the
// search as its last answer does.
FindResult advance(FindRecord* record) {
    SearchState s;
    memcpy(&s, record->state, sizeof s);
    if (s.mode == EXACT_KEPT) {
        const char* pattern;
        memcpy(&pattern, s.pattern, sizeof pattern);
        memcpy(s.pattern, pattern, strlen(pattern) + 1);
        s.mode = EXACT;
    }
    if (s.mode == EXACT) search_other_spellings(s, true);
    FindResult found = FIND_NONE;
    if (s.mode == SPELLINGS) {
        if (s.generation == listing_generation()) found = next_spelling(record, s);
    } else if (Listing* listing = s.mode == DONE ? nullptr : listing_by_id(s.generation, s.listing)) {
        if (s.mode == LITERAL) {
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
        } else if (s.end <= listing->sorted.size()) {
            while (found == FIND_NONE && s.next < s.end)
                found = take(record, s, *listing, listing->sorted[s.next++]);
        }
    }
    if (found != FIND_MATCH) s.mode = DONE;
    memcpy(record->state, &s, sizeof s);
    return found;
}

// A plain name that missed where a listing that could not be read was needed: the
// spellings that need no listing, the makefile's own of it and its lower case, each with
// one stat of every component as written; shape is the pattern's.
FindResult find_spelled_otherwise(FindRecord* record, const char* pattern, const PatternShape& shape) {
    if (!shape.plain) return FIND_NONE;
    std::vector<std::string> spellings;
    for (const char* spelling : written_spellings(pattern)) spellings.push_back(spelling);
    std::string lower = pattern;
    for (char& c : lower) c = lower_letter(c);
    if (lower != pattern) spellings.push_back(lower);
    for (const std::string& spelling : spellings) {
        char host[PATH_MAX];
        if (!exact_host_path(spelling.c_str(), host, sizeof host)) continue;
        LookupStat st = stat_for_lookup(host);
        if (st.regular) return take_exact(record, pattern, shape.length, shape.last_at, st, false);
    }
    return FIND_NONE;
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    // A foreseen pattern's shape comes with its stat, read ahead.
    PatternShape shape;
    LookupStat st;
    bool foreseen = stats_ahead && stats_ahead(pattern, &shape, &st);
    if (!foreseen) shape = shape_of(pattern);
    // A device name is never a file, as on DOS, even where a Linux folder holds one so named.
    if (shape.device) {
        memset(record, 0, sizeof *record);
        return FIND_NONE;
    }
    size_t length = shape.length;
    bool keeps = length < sizeof SearchState::pattern;
    if (keeps && shape.plain) {
        // A name that exists exactly as written is the first match, whatever else the
        // directory holds, so it needs no listing: its stat read ahead, or one stat now.
        if (!foreseen) st = stat_as_written(pattern, shape);
        if (st.regular) return take_exact(record, pattern, length, shape.last_at, st, foreseen);
    }
    SearchState s;
    memset(&s, 0, sizeof s);
    s.mode = DONE;
    s.generation = listing_generation();
    uint32_t unreadable_before = unreadable_listings_met();
    if (keeps && shape.plain) {
        memcpy(s.pattern, pattern, length + 1);
        s.end = static_cast<uint32_t>(shape.last_at);
        search_other_spellings(s, false);
    } else {
        std::string dir, last_part;
        if (resolve_host_directory(pattern, &dir, &last_part) && !last_part.empty() && last_part[0] != '.') {
            uint32_t id;
            Listing& listing = list_directory(dir, &id);
            start_listing_search(s, listing, id, last_part);
        }
    }
    memcpy(record->state, &s, sizeof s);
    FindResult found = advance(record);
    if (found == FIND_NONE && keeps && unreadable_listings_met() != unreadable_before)
        return find_spelled_otherwise(record, pattern, shape);
    return found;
}

void offer_stats_ahead(StatsAhead source) { stats_ahead = source; }

FindResult find_next_entry(FindRecord* record) { return advance(record); }

const char* find_refused_name() { return refused_name.c_str(); }
