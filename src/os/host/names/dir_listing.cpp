// Directory listings, read with readdir into one buffer of names and indexed by upper-cased
// name, kept per generation and sorted only for a wildcard search; entries are stat'ed only
// when a lookup has matched them, and the result is kept with the entry for its generation.
// After a program start a listing is read again only when its directory's stamps moved.
#include "os/host/names/dir_listing.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "base/text.h"
#include "os/common/dos_stamp.h"
#include "os/host/names/exact_paths.h"

namespace {

uint32_t generation = 1;
uint32_t reads;                                  // as listings_read gives it
std::vector<std::unique_ptr<Listing>> listings;  // index = id
std::unordered_map<std::string, uint32_t> listing_of_dir;
// The current directory's listing, the one nearly every lookup uses: its id, or NO_ENTRY.
uint32_t current_dir = NO_ENTRY;

// The id of the listing of dir, or NO_ENTRY when it has never been read.
uint32_t id_of(const std::string& dir) {
    if (dir.empty()) return current_dir;
    auto found = listing_of_dir.find(dir);
    return found == listing_of_dir.end() ? NO_ENTRY : found->second;
}

// The first eight bytes of name upper-cased, big-endian, zero-padded. Two names whose keys
// differ order as their keys do, since a name holds no zero byte.
uint64_t sort_key(const char* name) {
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i) {
        unsigned char c = static_cast<unsigned char>(upper_letter(*name));
        if (c) ++name;
        key = key << 8 | c;
    }
    return key;
}

// The first slot of the name index to probe for key: the top bits of a multiplicative hash.
size_t index_slot(uint64_t key, unsigned bits) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

// Whether the entry's upper-cased name equals name's, of length bytes.
bool upper_equals(const ListedEntry& entry, const char* name, size_t length) {
    if (entry.length != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (entry.upper[i] != upper_letter(name[i])) return false;
    return true;
}

// Fills the name index: each upper name's first entry in byte order heads a chain of the
// others. At most half the slots are used, so probes stay short.
void index_names(Listing& listing) {
    unsigned bits = 1;
    while ((size_t{1} << bits) < 2 * listing.entries.size()) ++bits;
    listing.index_bits = bits;
    listing.name_index.assign(size_t{1} << bits, 0);
    size_t mask = listing.name_index.size() - 1;
    for (uint32_t i = 0; i < listing.entries.size(); ++i) {
        ListedEntry& entry = listing.entries[i];
        size_t slot = index_slot(entry.key, bits);
        for (; listing.name_index[slot]; slot = (slot + 1) & mask) {
            uint32_t& head_link = listing.name_index[slot];
            ListedEntry* head = &listing.entries[head_link - 1];
            if (head->key != entry.key || strcmp(head->upper, entry.upper) != 0) continue;
            // Names equal but for case: the chain is kept in byte order.
            if (strcmp(entry.name, head->name) < 0) {
                entry.next_equal = head_link - 1;
                head_link = i + 1;
            } else {
                while (head->next_equal != NO_ENTRY &&
                       strcmp(listing.entries[head->next_equal].name, entry.name) < 0)
                    head = &listing.entries[head->next_equal];
                entry.next_equal = head->next_equal;
                head->next_equal = i;
            }
            break;
        }
        if (!listing.name_index[slot]) listing.name_index[slot] = i + 1;
    }
}

// Whether entry a sorts before entry b: by upper-cased name, ties by raw bytes.
bool sorts_before(const ListedEntry& a, const ListedEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    int order = strcmp(a.upper, b.upper);
    return order ? order < 0 : strcmp(a.name, b.name) < 0;
}

void sort_listing(Listing& listing) {
    if (listing.sorted.size() == listing.entries.size()) return;
    listing.sorted.resize(listing.entries.size());
    for (uint32_t i = 0; i < listing.sorted.size(); ++i) listing.sorted[i] = i;
    const auto& entries = listing.entries;
    std::sort(listing.sorted.begin(), listing.sorted.end(),
              [&entries](uint32_t a, uint32_t b) { return sorts_before(entries[a], entries[b]); });
}

// A directory whose stamps are this much older than the moment it was read has its change
// time moved by any later change of its names, whatever the file system's clock grain.
const long long SETTLED_SECONDS = 2;

// Roughly the bytes a directory's size grows by for each name it holds (ext4 takes 20 to 30
// for a short name, tmpfs 20, btrfs twice the name's length): its size divided by this is
// about how many names it holds.
const long long BYTES_PER_NAME = 32;

// The directory's stat, in the listing's probed_stat, once a generation; false when it has none.
bool probe(Listing& listing) {
    if (listing.probe_generation != generation) {
        listing.probe_generation = generation;
        listing.probe_found =
            stat(listing.dir.empty() ? "." : listing.dir.c_str(), &listing.probed_stat) == 0;
    }
    return listing.probe_found;
}

bool same_directory(const Listing& listing, const struct stat& st) {
    const struct stat& read = listing.read_stat;
    return read.st_dev == st.st_dev && read.st_ino == st.st_ino && read.st_mtim.tv_sec == st.st_mtim.tv_sec &&
           read.st_mtim.tv_nsec == st.st_mtim.tv_nsec && read.st_ctim.tv_sec == st.st_ctim.tv_sec &&
           read.st_ctim.tv_nsec == st.st_ctim.tv_nsec;
}

void read_directory(Listing& listing) {
    ++reads;
    listing.entries.clear();
    listing.names.clear();
    listing.name_index.clear();
    listing.sorted.clear();
    listing.read_generation = generation;
    listing.confirmable = false;
    DIR* dir = opendir(listing.dir.empty() ? "." : listing.dir.c_str());
    listing.unreadable = !dir && errno == EACCES;
    if (!dir) return;
    struct stat st = {};
    struct timespec now;
    if (fstat(dirfd(dir), &st) == 0 && clock_gettime(CLOCK_REALTIME, &now) == 0) {
        listing.read_stat = st;
        // A change of the names moves the change time even where the modification time
        // was set back to what it was.
        listing.confirmable = now.tv_sec - st.st_mtim.tv_sec > SETTLED_SECONDS &&
                              now.tv_sec - st.st_ctim.tv_sec > SETTLED_SECONDS;
    }
    // A directory's size in bytes bounds its names well enough to reserve room once.
    listing.entries.reserve(static_cast<size_t>(st.st_size) / 16 + 16);
    listing.names.reserve(static_cast<size_t>(st.st_size) * 2);
    while (const dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
        size_t length = strlen(name);
        size_t offset = listing.names.size();
        listing.names.resize(offset + 2 * (length + 1));
        char* copy = &listing.names[offset];
        for (size_t i = 0; i <= length; ++i) {
            copy[i] = name[i];
            copy[length + 1 + i] = upper_letter(name[i]);
        }
        ListedEntry entry{};
        entry.length = static_cast<uint32_t>(length);
        entry.next_equal = NO_ENTRY;
        entry.type = d->d_type;
        listing.entries.push_back(entry);
    }
    closedir(dir);
    // The names are pointed to once all are read, as the buffer may move while it grows;
    // each entry's pair of names follows the one before.
    const char* name = listing.names.data();
    for (ListedEntry& entry : listing.entries) {
        entry.name = name;
        entry.upper = name + entry.length + 1;
        entry.key = sort_key(entry.upper);
        name = entry.upper + entry.length + 1;
    }
    index_names(listing);
}

// The record of host directory dir, made at the first call; nothing is read.
Listing& record_of(const std::string& dir, uint32_t* id) {
    uint32_t known = id_of(dir);
    if (known == NO_ENTRY) {
        auto listing = std::make_unique<Listing>();
        listing->dir = dir;
        listings.push_back(std::move(listing));
        known = static_cast<uint32_t>(listings.size() - 1);
        listing_of_dir.emplace(dir, known);
        if (dir.empty()) current_dir = known;
    }
    if (id) *id = known;
    return *listings[known];
}

// Whether a listing read in an earlier generation still holds its directory's names: the
// directory's stamps are unchanged since a moment when they had settled. Its entries are kept;
// their stamps are read again, as examined in an earlier generation.
bool confirmed(Listing& listing) {
    if (!listing.read_generation || !listing.confirmable || !probe(listing) ||
        !same_directory(listing, listing.probed_stat))
        return false;
    listing.read_generation = generation;
    return true;
}

}  // namespace

Listing& list_directory(const std::string& dir, uint32_t* id) {
    Listing& listing = record_of(dir, id);
    if (listing.read_generation != generation && !confirmed(listing)) read_directory(listing);
    return listing;
}

Listing* listing_for_miss(const std::string& dir, uint64_t others, uint32_t* id) {
    Listing& listing = record_of(dir, id);
    if (listing.read_generation != generation && !confirmed(listing)) {
        if (probe(listing) && others < static_cast<uint64_t>(listing.probed_stat.st_size / BYTES_PER_NAME))
            return nullptr;
        read_directory(listing);
    }
    if (listing.unreadable && others <= MAX_UNLISTED_SPELLINGS) return nullptr;
    return &listing;
}

const Listing* current_listing(const std::string& dir) {
    uint32_t known = id_of(dir);
    return known != NO_ENTRY && listings[known]->read_generation == generation ? listings[known].get()
                                                                               : nullptr;
}

uint32_t listings_read() { return reads; }

Listing* listing_by_id(uint32_t of_generation, uint32_t id) {
    if (of_generation != generation || id >= listings.size() || listings[id]->read_generation != generation)
        return nullptr;
    return listings[id].get();
}

uint32_t listing_generation() { return generation; }

void invalidate_listings() { ++generation; }

void examine_entry(const Listing& listing, ListedEntry* entry) {
    if (entry->examined_generation == generation) return;
    entry->examined_generation = generation;
    entry->regular = false;
    // readdir already tells a directory, a device, a FIFO or a socket; only regular files,
    // symlinks and entries of unknown type need a stat.
    if (entry->type != DT_UNKNOWN && entry->type != DT_REG && entry->type != DT_LNK) return;
    HostStat st =
        stat_host(listing.dir.empty() ? entry->name : join_host_path(listing.dir, entry->name).c_str());
    if (!st.regular) return;
    entry->regular = true;
    entry->size = st.size;
    entry->stamp = dos_stamp(st.mtime, st.mtime_ns, NANOSECONDS_PER_SECOND);
}

uint32_t first_equal_name(const Listing& listing, const char* name, size_t length) {
    if (listing.name_index.empty()) return NO_ENTRY;
    uint64_t key = sort_key(name);
    size_t mask = listing.name_index.size() - 1;
    for (size_t slot = index_slot(key, listing.index_bits); listing.name_index[slot];
         slot = (slot + 1) & mask) {
        uint32_t i = listing.name_index[slot] - 1;
        const ListedEntry& entry = listing.entries[i];
        if (entry.key == key && upper_equals(entry, name, length)) return i;
    }
    return NO_ENTRY;
}

uint32_t exact_equal_name(const Listing& listing, uint32_t first, const std::string& name) {
    for (uint32_t i = first; i != NO_ENTRY; i = listing.entries[i].next_equal)
        if (listing.entries[i].name == name) return i;
    return NO_ENTRY;
}

void prefixed_names(Listing& listing, const std::string& prefix, size_t* first, size_t* last) {
    sort_listing(listing);
    const auto& entries = listing.entries;
    const auto& sorted = listing.sorted;
    auto low = std::lower_bound(
        sorted.begin(), sorted.end(), prefix,
        [&entries](uint32_t e, const std::string& key) { return key.compare(entries[e].upper) > 0; });
    // Names that begin with prefix sort together, right from the first one not below it.
    auto high = std::partition_point(low, sorted.end(), [&](uint32_t e) {
        return strncmp(entries[e].upper, prefix.c_str(), prefix.size()) == 0;
    });
    *first = static_cast<size_t>(low - sorted.begin());
    *last = static_cast<size_t>(high - sorted.begin());
}
