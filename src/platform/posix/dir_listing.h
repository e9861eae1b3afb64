// Cached directory listings of the host build: each directory is read once and kept sorted by
// upper-cased name, since nothing but a started program changes the file system while VEXIL
// runs. After a start (invalidate_listings) the names are kept while the directory's stamp
// shows no change, and every file's stamp is read again. Owns every listing.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

struct ListedEntry {
    std::string name;   // as stored in the directory
    std::string upper;  // name with a-z upper-cased: what it sorts and is looked up by
    uint64_t key;        // upper's first eight bytes, big-endian: settles most comparisons
    unsigned char type;  // d_type from readdir (DT_UNKNOWN when the file system gives none)
    signed char kind;    // -1 not yet examined, 0 not an ordinary file, 1 an ordinary file
    uint16_t date;       // DOS date and time of an ordinary file, filled with kind
    uint16_t time;
    uint32_t size;       // low 32 bits of its size
};

struct Listing {
    std::string dir;  // host directory path; "" for the current directory
    std::vector<ListedEntry> entries;  // sorted by upper, ties by name (bytewise)
    // Open addressing on key: 1 + the index of the first entry of each upper, 0 when free.
    std::vector<uint32_t> name_index;
    unsigned index_bits;  // name_index has 2^index_bits slots
    bool stale;       // a program was started since the names were read or confirmed
    bool confirmable; // the directory had been unchanged for a while when it was read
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

// Number of the current generation of listings; changes at every invalidate_listings.
uint32_t listing_generation();

// Marks every listing stale, and ends the searches of every record; called whenever a
// program has been started. A stale listing is confirmed or read again at its next use.
void invalidate_listings();

// Fills kind, date, time and size of an entry of listing with stat (symlinks followed), once.
void examine_entry(const Listing& listing, ListedEntry* entry);

// Index range [first, last) of the entries of listing whose upper-cased name equals upper.
void equal_names(const Listing& listing, const std::string& upper, size_t* first, size_t* last);

// Index range [first, last) of the entries of listing whose upper-cased name begins with prefix.
void prefixed_names(const Listing& listing, const std::string& prefix, size_t* first, size_t* last);

// text with a-z upper-cased.
std::string upper_ascii(const std::string& text);

// The DOS date and time words of a host time stamp in UTC, clamped to 1980-2107; recent
// conversions are reused.
void pack_dos_stamp(long long seconds, uint16_t* date, uint16_t* time);
