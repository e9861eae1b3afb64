// Cached directory listings of the host build: each directory is read once and kept sorted by
// upper-cased name, since nothing but a started program changes the file system while VEXIL
// runs. After a start (invalidate_listings) the names are kept while the directory's stamp
// shows no change, and every file's stamp is read again. Owns every listing.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

const uint32_t NO_ENTRY = 0xFFFFFFFFu;

struct ListedEntry {
    const char* name;     // as stored in the directory, in the listing's buffer of names
    const char* upper;    // name with a-z upper-cased: what it is looked up and sorted by
    uint32_t length;      // of name and of upper
    uint32_t next_equal;  // the next entry of the same upper name, in byte order; NO_ENTRY
    uint64_t key;         // upper's first eight bytes, big-endian: settles most comparisons
    unsigned char type;   // d_type from readdir (DT_UNKNOWN when the file system gives none)
    signed char kind;     // -1 not yet examined, 0 not an ordinary file, 1 an ordinary file
    uint16_t date;        // DOS date and time of an ordinary file, filled with kind
    uint16_t time;
    uint32_t size;  // low 32 bits of its size
};

struct Listing {
    std::string dir;                   // host directory path; "" for the current directory
    std::vector<ListedEntry> entries;  // in the order the directory gave them
    std::string names;                 // each entry's name and upper-cased name, each ended by a NUL
    // Open addressing on key: 1 + the first entry of each upper name, 0 when free.
    std::vector<uint32_t> name_index;
    unsigned index_bits;  // name_index has 2^index_bits slots
    bool case_variants;   // some two names are equal but for case
    // Entry indices by upper name, ties by name (bytewise); sorted at the first wildcard
    // search, as plain names never need the order.
    std::vector<uint32_t> sorted;
    bool stale;        // a program was started since the names were read or confirmed
    bool confirmable;  // the directory had been unchanged for a while when it was read
    bool unreadable;   // it may be searched but not read: it lists as empty
    unsigned long long device, inode;
    long long mtime_sec, mtime_nsec;  // the directory's, just before it was read
};

// The listing of host directory dir ("" for the current directory), read at the first call
// of a generation; a directory that cannot be read lists as empty. Stays valid, and keeps
// its id, for the whole run; after invalidate_listings its next use confirms or rereads it.
Listing& list_directory(const std::string& dir, uint32_t* id = nullptr);

// The listing with an id from list_directory, or nullptr when generation is not the current
// one (a program was started since) or the id is unknown.
Listing* listing_by_id(uint32_t generation, uint32_t id);

// Whether the listing of host directory dir has been read and is still current, so that
// searching it costs no more than one stat would.
bool listing_is_fresh(const std::string& dir);

// How many times list_directory has given a listing of a directory that may be searched
// but not read: a name that misses in one may still exist.
uint32_t unreadable_listings_met();

// Number of the current generation of listings; changes at every invalidate_listings.
uint32_t listing_generation();

// Marks every listing stale, ends the searches of every record and drops every stamp read
// ahead; called whenever a program has been started. A stale listing is confirmed or read again at its next use.
void invalidate_listings();

// Fills kind, date, time and size of an entry of listing with stat (symlinks followed), once.
void examine_entry(const Listing& listing, ListedEntry* entry);

// The first entry, in byte order, of listing whose upper-cased name equals name's (length
// bytes); its next_equal links lead to the others. NO_ENTRY when there is none.
uint32_t first_equal_name(const Listing& listing, const char* name, size_t length);

// Range [first, last) of positions in listing.sorted whose entries' upper-cased names begin
// with prefix; sorts the listing first if it is not yet.
void prefixed_names(Listing& listing, const std::string& prefix, size_t* first, size_t* last);
