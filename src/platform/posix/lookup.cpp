// find_first_entry / find_next_entry over the cached listings. The record's state holds the
// listing's generation and id, the index range still to examine and the pattern's fields,
// so records are independent and may be copied. A record whose listing was dropped by a
// program start since its find_first_entry ends its search: find_next_entry returns 0.
#include "engine/lookup.h"

#include <string.h>

#include <string>

#include "dir_listing.h"
#include "host_path.h"
#include "platform/console.h"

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
    uint8_t has_dot;  // WILDCARD: the pattern has an extension field
    uint8_t base_length;
    uint8_t ext_length;
    char fields[FIND_STATE_SIZE - 28];  // WILDCARD: name field, then extension field
};
static_assert(sizeof(SearchState) <= FIND_STATE_SIZE, "search state must fit the record");

char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool has_wildcard(const std::string& text) {
    for (char c : text)
        if (c == '*' || c == '?') return true;
    return false;
}

// One field of a DOS pattern against one field of a name: '?' matches one character, or
// nothing once the name's field is used up; '*' matches the rest of the field.
bool match_field(const char* pattern, size_t pattern_length, const char* name, size_t name_length) {
    size_t j = 0;
    for (size_t i = 0; i < pattern_length; ++i) {
        char c = pattern[i];
        if (c == '*') return true;
        if (c == '?') {
            if (j < name_length) ++j;
        } else if (j < name_length && upper_char(name[j]) == upper_char(c)) {
            ++j;
        } else {
            return false;
        }
    }
    return j == name_length;
}

// Name and extension are split at the last "."; a pattern without "." matches only names
// without one, and a name without "." matches a pattern with one only through a '*'
// extension field (so "*.*" matches every name, "CC.???" does not match CC).
bool match_pattern(const SearchState& s, const std::string& name) {
    size_t dot = name.rfind('.');
    const char* base = s.fields;
    const char* ext = s.fields + s.base_length;
    if (dot == std::string::npos) {
        if (!match_field(base, s.base_length, name.data(), name.size())) return false;
        return !s.has_dot || (s.ext_length && ext[0] == '*');
    }
    if (!s.has_dot) return false;
    return match_field(base, s.base_length, name.data(), dot) &&
           match_field(ext, s.ext_length, name.data() + dot + 1, name.size() - dot - 1);
}

[[noreturn]] void name_too_long(const std::string& name) {
    std::string message = "Halting - A file name is too long: " + name + "\r\n";
    write_handle(HANDLE_ERR, message.data(), static_cast<unsigned>(message.size()));
    exit_process(255);
}

// Whether entry index of listing is a match that find may yield; fills the record if so.
bool take(FindRecord* record, const SearchState& s, Listing& listing, uint32_t index) {
    ListedEntry& entry = listing.entries[index];
    if (entry.name[0] == '.') return false;
    if (s.mode == WILDCARD && !match_pattern(s, entry.name)) return false;
    examine_entry(listing, &entry);
    if (entry.kind != 1) return false;
    if (entry.upper.size() >= FIND_NAME_SIZE) name_too_long(entry.name);
    record->attribute = 0x20;
    record->time = entry.time;
    record->date = entry.date;
    record->size = entry.size;
    memcpy(record->name, entry.upper.c_str(), entry.upper.size() + 1);
    return true;
}

// Examines the entries still in the state's range; 1 and a filled record for the next match.
int advance(FindRecord* record) {
    SearchState s;
    memcpy(&s, record->state, sizeof s);
    Listing* listing = s.mode == DONE ? nullptr : listing_by_id(s.generation, s.listing);
    int found = 0;
    if (listing && s.end <= listing->entries.size()) {
        if (s.exact != NO_EXACT) {
            uint32_t exact = s.exact;
            s.exact = NO_EXACT;
            found = take(record, s, *listing, exact) ? 1 : 0;
        }
        while (!found && s.next < s.end) {
            uint32_t index = s.next++;
            if (index == s.skip) continue;  // offered first already
            found = take(record, s, *listing, index) ? 1 : 0;
        }
    }
    if (!found) s.mode = DONE;
    memcpy(record->state, &s, sizeof s);
    return found;
}

}  // namespace

int find_first_entry(FindRecord* record, const char* pattern) {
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
            size_t dot = last.rfind('.');
            size_t base_length = dot == std::string::npos ? last.size() : dot;
            size_t ext_length = dot == std::string::npos ? 0 : last.size() - dot - 1;
            if (base_length + ext_length <= sizeof s.fields) {
                s.mode = WILDCARD;
                s.has_dot = dot != std::string::npos;
                s.base_length = static_cast<uint8_t>(base_length);
                s.ext_length = static_cast<uint8_t>(ext_length);
                memcpy(s.fields, last.data(), base_length);
                if (ext_length) memcpy(s.fields + base_length, last.data() + dot + 1, ext_length);
                // Every match begins with the name field's characters before its first
                // wildcard, so only the entries with that prefix are examined.
                std::string base = last.substr(0, base_length);
                prefixed_names(listing, upper_ascii(base.substr(0, base.find_first_of("*?"))), &first, &end);
            }
            // A longer pattern than the state holds (more than 99 characters) matches nothing.
        }
        s.next = static_cast<uint32_t>(first);
        s.end = static_cast<uint32_t>(end);
    }
    memcpy(record->state, &s, sizeof s);
    return advance(record);
}

int find_next_entry(FindRecord* record) { return advance(record); }
