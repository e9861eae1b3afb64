// find_first_entry / find_next_entry on the host. A literal name is first tried as written,
// with one stat and no listing (an entry of exactly the written name is always the one
// offered first); a foreseen one takes the stat read ahead. One that misses so is tried in
// its other spellings, one stat each, where they are fewer than its directory holds names,
// else over the directory's cached listing: the same files in the same order either way.
// Every wildcard search runs over the listing. The record's state is a SearchState: the
// listings' generation and the fields of the way the search goes on, so records are
// independent and may be copied. A record whose generation was ended by a program start
// since its find_first_entry ends its search: find_next_entry answers FIND_NONE. Where a
// folder may be searched but not read, its listing is empty, so a literal name too long to be
// tried in every spelling is tried in those the makefile writes and in lower case, when the
// search that met the folder reports it.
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

// How a record's search goes on; each mode keeps the fields of its own struct below.
enum Mode : uint8_t { DONE, LITERAL, WILDCARD, EXACT, EXACT_KEPT, SPELLINGS };

// The longest pattern, NUL included, a record keeps: a literal name longer than this is found
// over its directory's listing, and a longer last component with a wildcard matches nothing.
const size_t PATTERN_SIZE = 103;

// LITERAL: a literal name's entries in a listing, the one of exactly the written case first.
struct EqualNames {
    uint32_t listing;  // the listing's id
    uint32_t next;     // the next entry of the chain of equal names, or NO_ENTRY
    uint32_t exact;    // the entry of exactly the written name, still to be offered, or NO_ENTRY
    uint32_t offered;  // that entry, passed over in the chain, or NO_ENTRY
};

// WILDCARD: the positions of a listing's sorted entries that may match a pattern.
struct SortedRange {
    uint32_t listing;              // the listing's id
    uint32_t next;                 // the next position to examine
    uint32_t end;                  // one past the last position that can match
    char component[PATTERN_SIZE];  // the pattern's last component
};

// EXACT: a literal name found as written by stat; a next call goes on as a name missing as
// written would, past that entry.
struct FoundAsWritten {
    char pattern[PATTERN_SIZE];  // the whole pattern
};

// EXACT_KEPT: the same for a foreseen pattern, which lives for the run.
struct KeptAsWritten {
    const char* pattern;
};

// SPELLINGS: the other spellings of a literal name's last component, one stat each.
struct Spellings {
    uint32_t next;               // the number of the next spelling to try
    uint32_t tried;              // the number of the spelling tried already, or NO_ENTRY
    char pattern[PATTERN_SIZE];  // the whole pattern
};

struct SearchState {
    Mode mode;
    uint32_t generation;  // of the listings when the search began; DONE keeps none
    union {
        EqualNames literal;
        SortedRange wildcard;
        FoundAsWritten exact;
        KeptAsWritten kept;
        Spellings spellings;
    };
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

// The state kept in record. The record is packed, so its state is copied out and back.
SearchState state_of(const FindRecord* record) {
    SearchState s;
    memcpy(&s, record->state, sizeof s);
    return s;
}

// Keeps the first bytes of s in record: at least the mode's fields that a next call reads.
void keep(FindRecord* record, const SearchState& s, size_t bytes = sizeof(SearchState)) {
    memcpy(record->state, &s, bytes);
}

// The source of stats read ahead, while there is one.
StatsAhead stats_ahead;

// The name of the last match too long for the record, as find_refused_name gives it.
std::string refused_name;

FindResult refuse(const char* name) {
    refused_name = name;
    return FIND_NAME_TOO_LONG;
}

// Fills the record's attribute, stamp and size for an ordinary file.
void fill_match(FindRecord* record, const DosStamp& stamp, uint32_t size) {
    record->attribute = 0x20;
    record->date = stamp.date;
    record->time = stamp.time;
    record->fine_time = stamp.fine;
    record->size = size;
}

// Fills the record's match for an ordinary file whose name is last (size bytes).
FindResult take_file(FindRecord* record, const char* last, size_t size, const LookupStat& st) {
    if (size >= FIND_NAME_SIZE) return refuse(last);
    fill_match(record, st.stamp, st.size);
    for (size_t i = 0; i < size; ++i) record->name[i] = upper_letter(last[i]);
    record->name[size] = '\0';
    return FIND_MATCH;
}

// Whether entry index of listing is a match that find may yield: FIND_MATCH with a filled
// record, FIND_NAME_TOO_LONG for a match whose name does not fit it, else FIND_NONE.
// component: the wildcard pattern the name must match; nullptr for a literal name's entry.
FindResult take(FindRecord* record, Listing& listing, uint32_t index, const char* component) {
    ListedEntry& entry = listing.entries[index];
    if (entry.name[0] == '.') return FIND_NONE;
    if (component && (!dos_name_matches(component, entry.name) || names_a_device(entry.name)))
        return FIND_NONE;
    examine_entry(listing, &entry);
    if (!entry.regular) return FIND_NONE;
    if (entry.length >= FIND_NAME_SIZE) return refuse(entry.name);
    fill_match(record, entry.stamp, entry.size);
    memcpy(record->name, entry.upper, entry.length + 1);
    return FIND_MATCH;
}

// Sets s to search listing (id) for last, a literal name or a pattern.
void start_listing_search(SearchState& s, Listing& listing, uint32_t id, const std::string& last) {
    s.generation = listing_generation();
    if (!holds_wildcard(last.c_str())) {
        // A literal name: its equal names by the name index, the one of exactly the written
        // case first, so that the entry found is the one file_open and launch resolve to.
        s.mode = LITERAL;
        uint32_t first = first_equal_name(listing, last.c_str(), last.size());
        uint32_t exact = exact_equal_name(listing, first, last);
        s.literal = EqualNames{id, first, exact, exact};
    } else if (last.size() < PATTERN_SIZE) {
        s.mode = WILDCARD;
        // Every match begins with the name field's characters before its first
        // wildcard, so only the entries with that prefix are examined.
        std::string base(last.c_str(), extension_of(last.c_str()));
        size_t first, end;
        prefixed_names(listing, upper_ascii(base.substr(0, base.find_first_of("*?"))), &first, &end);
        s.wildcard.listing = id;
        s.wildcard.next = static_cast<uint32_t>(first);
        s.wildcard.end = static_cast<uint32_t>(end);
        memcpy(s.wildcard.component, last.c_str(), last.size() + 1);
    } else {
        s.mode = DONE;
    }
}

// Fills the record and its state for the ordinary file named exactly as pattern, of shape
// shape, with its stat st; kept: pattern lives for the run. Of the state only what a next
// call reads is written.
FindResult take_exact(FindRecord* record, const char* pattern, const PatternShape& shape,
                      const LookupStat& st, bool kept) {
    FindResult found = take_file(record, pattern + shape.last_at, shape.length - shape.last_at, st);
    if (found != FIND_MATCH) return found;
    SearchState s;
    s.generation = listing_generation();
    if (kept) {
        s.mode = EXACT_KEPT;
        s.kept.pattern = pattern;
        keep(record, s, offsetof(SearchState, kept) + sizeof s.kept);
    } else {
        // The pattern is copied once, straight to its place in the record's state.
        s.mode = EXACT;
        keep(record, s, offsetof(SearchState, exact));
        memcpy(record->state + offsetof(SearchState, exact.pattern), pattern, shape.length + 1);
    }
    return FIND_MATCH;
}

// Whether the host path of exactly the written pattern is that of last in host directory
// dir: then the stat of the written pattern tried last's written spelling there.
bool written_path_is(const char* pattern, const std::string& dir, const std::string& last) {
    char host[PATH_MAX];
    return exact_host_path(pattern, host, sizeof host) && join_host_path(dir, last) == host;
}

// Sets s, begun in the current generation, to the search of the files named as pattern (a
// literal name shorter than PATTERN_SIZE, not held in s) that are still to come, when its
// written spelling missed or was offered already: over its directory's listing, or by
// trying each spelling; DONE when its directory is missing. True when a folder the search
// needed could not be listed, so that a file it does not find may still exist.
bool search_other_spellings(SearchState& s, const char* pattern, bool exact_offered) {
    std::string dir, last;
    bool unlisted = false;
    if (!resolve_host_directory(pattern, &dir, &last, &unlisted)) {
        s.mode = DONE;
        return unlisted;
    }
    uint64_t others = other_spellings(last.c_str(), last.size());
    uint32_t id;
    if (Listing* listing = listing_for_miss(dir, others > UINT32_MAX - 1 ? UINT64_MAX : others, &id)) {
        start_listing_search(s, *listing, id, last);
        if (exact_offered) s.literal.exact = NO_ENTRY;  // offered still passes over it
        return listing->unreadable;
    }
    s.mode = SPELLINGS;
    s.spellings.next = 0;
    // The written spelling was tried where the directory part resolved as written.
    bool tried = exact_offered || written_path_is(pattern, dir, last);
    s.spellings.tried = tried ? static_cast<uint32_t>(spelling_number(last.c_str(), last.size())) : NO_ENTRY;
    memcpy(s.spellings.pattern, pattern, strlen(pattern) + 1);
    return false;
}

// The next spelling of the search's pattern, from its next on, that names an ordinary file.
FindResult next_spelling(FindRecord* record, Spellings& search) {
    std::string dir, last;
    if (!resolve_host_directory(search.pattern, &dir, &last)) return FIND_NONE;
    uint64_t others = other_spellings(last.c_str(), last.size());
    std::string spelling = last;
    while (search.next <= others) {
        uint32_t number = search.next++;
        if (number == search.tried) continue;
        spell(last.c_str(), last.size(), number, &spelling[0]);
        LookupStat st;
        stat_for_lookup(join_host_path(dir, spelling).c_str(), &st);
        if (st.regular) return take_file(record, spelling.c_str(), spelling.size(), st);
    }
    return FIND_NONE;
}

// The next of a literal name's entries in listing, the one of the written case first.
FindResult next_equal_name(FindRecord* record, EqualNames& search, Listing& listing) {
    FindResult found = FIND_NONE;
    if (search.exact != NO_ENTRY) {
        uint32_t exact = search.exact;
        search.exact = NO_ENTRY;
        found = take(record, listing, exact, nullptr);
    }
    while (found == FIND_NONE && search.next != NO_ENTRY) {
        uint32_t index = search.next;
        search.next = listing.entries[index].next_equal;
        if (index == search.offered) continue;  // offered first already
        found = take(record, listing, index, nullptr);
    }
    return found;
}

// The next match of a wildcard pattern in its range of listing's sorted entries.
FindResult next_in_range(FindRecord* record, SortedRange& search, Listing& listing) {
    FindResult found = FIND_NONE;
    if (search.end > listing.sorted.size()) return found;
    while (found == FIND_NONE && search.next < search.end)
        found = take(record, listing, listing.sorted[search.next++], search.component);
    return found;
}

// Examines what s still holds up to the next match or refusal, and keeps s in record; a
// refusal ends the search as its last answer does. A search of a generation that a program
// start has ended finds nothing more.
FindResult advance(FindRecord* record, SearchState& s) {
    FindResult found = FIND_NONE;
    if (s.mode != DONE && s.generation == listing_generation()) {
        if (s.mode == EXACT || s.mode == EXACT_KEPT) {
            // The pattern is copied first: the search that follows takes its place in s.
            char pattern[PATTERN_SIZE];
            strcpy(pattern, s.mode == EXACT ? s.exact.pattern : s.kept.pattern);
            search_other_spellings(s, pattern, true);
        }
        if (s.mode == SPELLINGS) {
            found = next_spelling(record, s.spellings);
        } else if (s.mode == LITERAL) {
            if (Listing* listing = listing_by_id(s.generation, s.literal.listing))
                found = next_equal_name(record, s.literal, *listing);
        } else if (s.mode == WILDCARD) {
            if (Listing* listing = listing_by_id(s.generation, s.wildcard.listing))
                found = next_in_range(record, s.wildcard, *listing);
        }
    }
    if (found != FIND_MATCH) s.mode = DONE;
    keep(record, s);
    return found;
}

// A literal name that missed where a folder that could not be listed was needed: the
// spellings that need no listing, the makefile's own of it and its lower case, each with
// one stat of every component as written; shape is the pattern's.
FindResult find_spelled_otherwise(FindRecord* record, const char* pattern, const PatternShape& shape) {
    std::vector<std::string> spellings;
    for (const char* spelling : written_spellings(pattern)) spellings.push_back(spelling);
    std::string lower = pattern;
    for (char& c : lower) c = lower_letter(c);
    if (lower != pattern) spellings.push_back(lower);
    for (const std::string& spelling : spellings) {
        char host[PATH_MAX];
        if (!exact_host_path(spelling.c_str(), host, sizeof host)) continue;
        LookupStat st;
        stat_for_lookup(host, &st);
        if (st.regular) return take_exact(record, pattern, shape, st, false);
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
    bool kept_whole = shape.literal && shape.length < PATTERN_SIZE;
    if (kept_whole) {
        // A name that exists exactly as written is the first match, whatever else the
        // directory holds, so it needs no listing: its stat read ahead, or one stat now.
        if (!foreseen) stat_as_written(pattern, shape, &st);
        if (st.regular) return take_exact(record, pattern, shape, st, foreseen);
    }
    SearchState s;
    s.mode = DONE;
    s.generation = listing_generation();
    bool unlisted = false;
    if (kept_whole) {
        unlisted = search_other_spellings(s, pattern, false);
    } else {
        std::string dir, last_part;
        if (resolve_host_directory(pattern, &dir, &last_part) && !last_part.empty() && last_part[0] != '.') {
            uint32_t id;
            Listing& listing = list_directory(dir, &id);
            start_listing_search(s, listing, id, last_part);
        }
    }
    FindResult found = advance(record, s);
    if (found == FIND_NONE && unlisted) return find_spelled_otherwise(record, pattern, shape);
    return found;
}

void offer_stats_ahead(StatsAhead source) { stats_ahead = source; }

FindResult find_next_entry(FindRecord* record) {
    SearchState s = state_of(record);
    return advance(record, s);
}

const char* find_refused_name() { return refused_name.c_str(); }
