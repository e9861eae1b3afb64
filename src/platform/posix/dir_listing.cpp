// Directory listings, read with readdir, sorted once and kept per generation; entries are
// stat'ed only when a lookup has matched them, and the result is kept with the entry. After a
// program start a listing is read again only when its directory's stamp moved.
#include "dir_listing.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

uint32_t generation = 1;
std::vector<std::unique_ptr<Listing>> listings;  // index = id
std::unordered_map<std::string, uint32_t> listing_of_dir;

char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first eight bytes of name upper-cased, big-endian, zero-padded. Two names whose keys
// differ order as their keys do, since a name holds no zero byte.
uint64_t sort_key(const char* name) {
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i) {
        unsigned char c = static_cast<unsigned char>(upper_char(*name));
        if (c) ++name;
        key = key << 8 | c;
    }
    return key;
}

// The first slot of the name index to probe for key: the top bits of a multiplicative hash.
size_t index_slot(uint64_t key, unsigned bits) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

// Fills the name index of the sorted entries: at most half its slots used, so probes stay short.
void index_names(Listing& listing) {
    unsigned bits = 1;
    while ((size_t{1} << bits) < 2 * listing.entries.size()) ++bits;
    listing.index_bits = bits;
    listing.name_index.assign(size_t{1} << bits, 0);
    size_t mask = listing.name_index.size() - 1;
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const ListedEntry& entry = listing.entries[i];
        if (i && listing.entries[i - 1].upper == entry.upper) continue;  // only a name's first entry
        size_t slot = index_slot(entry.key, bits);
        while (listing.name_index[slot]) slot = (slot + 1) & mask;
        listing.name_index[slot] = static_cast<uint32_t>(i + 1);
    }
}

// Whether name a sorts before name b: bytewise by upper-cased name, ties by raw bytes.
bool name_before(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        unsigned char x = static_cast<unsigned char>(upper_char(a[i]));
        unsigned char y = static_cast<unsigned char>(upper_char(b[i]));
        if (x != y) return x < y;
        if (!x) return strcmp(a, b) < 0;
    }
}

// A name as read, before the listing is sorted: its key and the offset of its bytes in
// the buffer of names. Small and flat, so the sort moves it cheaply.
struct ReadName {
    uint64_t key;
    uint32_t offset;
    unsigned char type;
};

// The DOS date and time of a host time stamp, as pack_dos_stamp gives them. The fields are
// those of UTC: local time goes back an hour when daylight saving time ends, and stamps
// must order as the instants do.
void convert_dos_stamp(long long seconds, uint16_t* date, uint16_t* time) {
    const uint16_t first_date = (1 << 5) | 1;  // 1980-01-01
    const uint16_t last_date = (127 << 9) | (12 << 5) | 31;  // 2107-12-31
    const uint16_t last_time = (23 << 11) | (59 << 5) | 29;  // 23:59:58
    time_t t = static_cast<time_t>(seconds);
    struct tm utc;
    if (!gmtime_r(&t, &utc)) {
        // Only times far outside any calendar fail to convert.
        *date = seconds < 0 ? first_date : last_date;
        *time = seconds < 0 ? 0 : last_time;
        return;
    }
    int year = utc.tm_year + 1900;
    if (year < 1980) {
        *date = first_date;
        *time = 0;
    } else if (year > 2107) {
        *date = last_date;
        *time = last_time;
    } else {
        int second = utc.tm_sec > 59 ? 59 : utc.tm_sec;  // a leap second stays in its minute
        *date = static_cast<uint16_t>(((year - 1980) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
        *time = static_cast<uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (second / 2));
    }
}

// The files of a tree share few stamps, and gmtime_r costs hundreds of instructions: the
// last few conversions are kept, each for exactly its second.
struct KeptStamp {
    long long seconds;
    uint16_t date, time;
};
const unsigned KEPT_STAMPS = 8;
KeptStamp kept[KEPT_STAMPS];
unsigned kept_count, kept_next;  // slots filled; the slot the next conversion replaces

// A directory whose stamp is this much older than the moment it was read has its stamp
// changed by any later change of its names, whatever the file system's clock grain.
const long long SETTLED_SECONDS = 2;

bool stat_directory(const Listing& listing, struct stat* st) {
    return stat(listing.dir.empty() ? "." : listing.dir.c_str(), st) == 0;
}

bool same_directory(const Listing& listing, const struct stat& st) {
    return listing.device == st.st_dev && listing.inode == st.st_ino && listing.mtime_sec == st.st_mtim.tv_sec &&
           listing.mtime_nsec == st.st_mtim.tv_nsec;
}

void read_directory(Listing& listing) {
    listing.entries.clear();
    listing.name_index.clear();
    listing.stale = false;
    listing.confirmable = false;
    DIR* dir = opendir(listing.dir.empty() ? "." : listing.dir.c_str());
    if (!dir) return;
    struct stat st;
    struct timespec now;
    if (fstat(dirfd(dir), &st) == 0 && clock_gettime(CLOCK_REALTIME, &now) == 0) {
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
        listing.mtime_sec = st.st_mtim.tv_sec;
        listing.mtime_nsec = st.st_mtim.tv_nsec;
        listing.confirmable = now.tv_sec - st.st_mtim.tv_sec > SETTLED_SECONDS;
    }
    std::string names;  // every name read, each ended by a NUL
    std::vector<ReadName> read;
    while (const dirent* d = readdir(dir)) {
        if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
        read.push_back({sort_key(d->d_name), static_cast<uint32_t>(names.size()), d->d_type});
        names.append(d->d_name, strlen(d->d_name) + 1);
    }
    closedir(dir);
    // The keys settle most comparisons without reading the names; each entry is then built
    // once, in its place.
    std::sort(read.begin(), read.end(), [&names](const ReadName& a, const ReadName& b) {
        if (a.key != b.key) return a.key < b.key;
        return name_before(names.c_str() + a.offset, names.c_str() + b.offset);
    });
    listing.entries.resize(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        ListedEntry& entry = listing.entries[i];
        entry.name = names.c_str() + read[i].offset;
        entry.upper = upper_ascii(entry.name);
        entry.key = read[i].key;
        entry.type = read[i].type;
        entry.kind = -1;
        entry.date = entry.time = 0;
        entry.size = 0;
    }
    index_names(listing);
}

}  // namespace

std::string upper_ascii(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = upper_char(c);
    return upper;
}

Listing& list_directory(const std::string& dir, uint32_t* id) {
    auto found = listing_of_dir.find(dir);
    if (found == listing_of_dir.end()) {
        auto listing = std::make_unique<Listing>();
        listing->dir = dir;
        read_directory(*listing);
        listings.push_back(std::move(listing));
        found = listing_of_dir.emplace(dir, static_cast<uint32_t>(listings.size() - 1)).first;
    }
    Listing& listing = *listings[found->second];
    if (listing.stale) {
        // The names still hold while the directory's stamp is unchanged; the stamps of the
        // files are read again, as a started program may have written any of them.
        struct stat st;
        if (listing.confirmable && stat_directory(listing, &st) && same_directory(listing, st)) {
            for (ListedEntry& entry : listing.entries) entry.kind = -1;
            listing.stale = false;
        } else {
            read_directory(listing);
        }
    }
    if (id) *id = found->second;
    return listing;
}

Listing* listing_by_id(uint32_t of_generation, uint32_t id) {
    if (of_generation != generation || id >= listings.size() || listings[id]->stale) return nullptr;
    return listings[id].get();
}

uint32_t listing_generation() { return generation; }

void invalidate_listings() {
    for (auto& listing : listings) listing->stale = true;
    ++generation;
}

void examine_entry(const Listing& listing, ListedEntry* entry) {
    if (entry->kind >= 0) return;
    entry->kind = 0;
    // readdir already tells a directory, a device, a FIFO or a socket; only regular files,
    // symlinks and entries of unknown type need a stat.
    if (entry->type != DT_UNKNOWN && entry->type != DT_REG && entry->type != DT_LNK) return;
    std::string path = listing.dir.empty() ? entry->name
                     : listing.dir.back() == '/' ? listing.dir + entry->name
                                                 : listing.dir + "/" + entry->name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    entry->kind = 1;
    entry->size = static_cast<uint32_t>(st.st_size);
    pack_dos_stamp(static_cast<long long>(st.st_mtim.tv_sec), &entry->date, &entry->time);
}

void equal_names(const Listing& listing, const std::string& upper, size_t* first, size_t* last) {
    *first = *last = 0;
    if (listing.name_index.empty()) return;
    uint64_t key = sort_key(upper.c_str());
    size_t mask = listing.name_index.size() - 1;
    for (size_t slot = index_slot(key, listing.index_bits); listing.name_index[slot]; slot = (slot + 1) & mask) {
        size_t i = listing.name_index[slot] - 1;
        const ListedEntry& entry = listing.entries[i];
        if (entry.key != key || entry.upper != upper) continue;
        *first = i;
        *last = i + 1;
        const auto& entries = listing.entries;
        while (*last < entries.size() && entries[*last].key == key && entries[*last].upper == upper) ++*last;
        return;
    }
}

void prefixed_names(const Listing& listing, const std::string& prefix, size_t* first, size_t* last) {
    const auto& entries = listing.entries;
    auto low = std::lower_bound(entries.begin(), entries.end(), prefix,
                                [](const ListedEntry& e, const std::string& key) { return e.upper < key; });
    // Names that begin with prefix sort together, right from the first one not below it.
    auto high = std::partition_point(low, entries.end(), [&prefix](const ListedEntry& e) {
        return e.upper.compare(0, prefix.size(), prefix) == 0;
    });
    *first = static_cast<size_t>(low - entries.begin());
    *last = static_cast<size_t>(high - entries.begin());
}

void pack_dos_stamp(long long seconds, uint16_t* date, uint16_t* time) {
    for (unsigned i = 0; i < kept_count; ++i) {
        if (kept[i].seconds == seconds) {
            *date = kept[i].date;
            *time = kept[i].time;
            return;
        }
    }
    convert_dos_stamp(seconds, date, time);
    kept[kept_next] = {seconds, *date, *time};
    kept_next = (kept_next + 1) % KEPT_STAMPS;
    if (kept_count < KEPT_STAMPS) ++kept_count;
}
