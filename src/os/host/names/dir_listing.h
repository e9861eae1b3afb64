// Cached directory listings of the host build: each directory is read at most once a
// generation and kept sorted by upper-cased name, since nothing but a started program changes
// the file system while VEXIL runs. A start (invalidate_listings) begins a new generation,
// which makes every listing stale at once; a stale one is confirmed by its directory's stamps
// or read again only when a search needs it, and its files' stamps are read again as they
// are met. A name missing as written may be settled without any listing (listing_for_miss).
// Owns every listing.
#pragma once
#include <stdint.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "os/common/dos_stamp.h"
#include "os/host/names/names.h"

const uint32_t NO_ENTRY = 0xFFFFFFFFu;

struct ListedEntry {
    const char* name;              // as stored in the directory, in the listing's buffer of names
    const char* upper;             // name with a-z upper-cased: what it is looked up and sorted by
    uint32_t length;               // of name and of upper
    uint32_t next_equal;           // the next entry of the same upper name, in byte order; NO_ENTRY
    uint64_t key;                  // upper's first eight bytes, big-endian: settles most comparisons
    uint32_t examined_generation;  // the generation whose stat filled regular and the stamps; 0: none
    unsigned char type;            // d_type from readdir (DT_UNKNOWN when the file system gives none)
    bool regular;                  // an ordinary file, as examined
    DosStamp stamp;                // of an ordinary file, filled with regular
    uint32_t size;                 // low 32 bits of its size
};

struct Listing {
    std::string dir;                   // host directory path; "" for the current directory
    std::vector<ListedEntry> entries;  // in the order the directory gave them
    std::string names;                 // each entry's name and upper-cased name, each ended by a NUL
    // Open addressing on key: 1 + the first entry of each upper name, 0 when free.
    std::vector<uint32_t> name_index;
    unsigned index_bits;  // name_index has 2^index_bits slots
    // Entry indices by upper name, ties by name (bytewise); sorted at the first wildcard
    // search, as literal names never need the order.
    std::vector<uint32_t> sorted;
    uint32_t read_generation;   // the generation the names were read or confirmed in; 0: never read
    bool confirmable;           // the directory had been unchanged for a while when it was read
    bool unreadable;            // it may be searched but not read: it lists as empty
    uint32_t probe_generation;  // the generation of the directory's stat below; 0: none
    bool probe_found;           // that stat succeeded
    struct stat probed_stat;    // what it found, kept for every later question of that generation
    // The directory's stat just before it was read: its device and inode, its modification
    // time, which a program may set back (touch, tar, cp -a), and its change time, which none
    // can. Read only where confirmable.
    struct stat read_stat;
};

// The listing of host directory dir ("" for the current directory), read, or confirmed by its
// stamp, at the first call of a generation; a directory that cannot be read lists as empty.
// Stays valid, and keeps its id, for the whole run.
Listing& list_directory(const std::string& dir, uint32_t* id = nullptr);

// For a name that misses as written in host directory dir and has others other spellings:
// the listing of dir, current, where it is current already, can be confirmed, or costs less
// than a stat of each spelling (the directory's size tells roughly how many names it holds);
// nullptr where the spellings are to be tried instead, which is also the answer for a
// directory that may be searched but not read when they number MAX_UNLISTED_SPELLINGS at most.
// A listing given for such a directory is empty and marked unreadable: the name may exist.
Listing* listing_for_miss(const std::string& dir, uint64_t others, uint32_t* id);

// The most spellings of a name tried where a listing cannot be read (those of 12 letters).
const uint64_t MAX_UNLISTED_SPELLINGS = 4095;

// The listing of host directory dir if it is current, else nullptr; reads nothing.
const Listing* current_listing(const std::string& dir);

// The listing with an id from list_directory, or nullptr when generation is not the current
// one (a program was started since) or the id is unknown.
Listing* listing_by_id(uint32_t generation, uint32_t id);

// How many times a directory's names have been read: what the tests count.
uint32_t listings_read();

// Number of the current generation of listings; changes at every invalidate_listings.
uint32_t listing_generation();

// Fills regular, date, time and size of an entry of listing with stat (symlinks followed),
// once a generation.
void examine_entry(const Listing& listing, ListedEntry* entry);

// The first entry, in byte order, of listing whose upper-cased name equals name's (length
// bytes); its next_equal links lead to the others. NO_ENTRY when there is none.
uint32_t first_equal_name(const Listing& listing, const char* name, size_t length);

// Of the equal names from first (as first_equal_name gives it) on, the entry named exactly
// name; NO_ENTRY when none is.
uint32_t exact_equal_name(const Listing& listing, uint32_t first, const std::string& name);

// Range [first, last) of positions in listing.sorted whose entries' upper-cased names begin
// with prefix; sorts the listing first if it is not yet.
void prefixed_names(Listing& listing, const std::string& prefix, size_t* first, size_t* last);
