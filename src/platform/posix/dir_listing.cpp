// Directory listings, read with readdir, sorted once and kept per generation; entries are
// stat'ed only when a lookup has matched them, and the result is kept with the entry. After a
// program start a listing is read again only when its directory's stamp moved.
#include "dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

uint32_t generation = 1;
std::vector<std::unique_ptr<Listing>> listings;  // index = id
std::unordered_map<std::string, uint32_t> listing_of_dir;

bool entry_before(const ListedEntry& a, const ListedEntry& b) {
    int order = a.upper.compare(b.upper);
    return order < 0 || (order == 0 && a.name < b.name);
}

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
    listing.first_of.clear();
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
    while (const dirent* d = readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        ListedEntry entry;
        entry.upper = upper_ascii(name);
        entry.name = std::move(name);
        entry.type = d->d_type;
        entry.kind = -1;
        entry.date = entry.time = 0;
        entry.size = 0;
        listing.entries.push_back(std::move(entry));
    }
    closedir(dir);
    // Sorting indices and moving each entry once is much cheaper than moving entries.
    std::vector<uint32_t> order(listing.entries.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&listing](uint32_t a, uint32_t b) { return entry_before(listing.entries[a], listing.entries[b]); });
    std::vector<ListedEntry> sorted;
    sorted.reserve(order.size());
    for (uint32_t i : order) sorted.push_back(std::move(listing.entries[i]));
    listing.entries = std::move(sorted);
    listing.first_of.reserve(listing.entries.size());
    for (uint32_t i = 0; i < listing.entries.size(); ++i) listing.first_of.emplace(listing.entries[i].upper, i);
}

}  // namespace

std::string upper_ascii(const std::string& text) {
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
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
    auto found = listing.first_of.find(upper);
    if (found == listing.first_of.end()) {
        *first = *last = 0;
        return;
    }
    size_t end = found->second + 1;
    while (end < listing.entries.size() && listing.entries[end].upper == upper) ++end;
    *first = found->second;
    *last = end;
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
    const uint16_t first_date = (1 << 5) | 1;  // 1980-01-01
    const uint16_t last_date = (127 << 9) | (12 << 5) | 31;  // 2107-12-31
    const uint16_t last_time = (23 << 11) | (59 << 5) | 29;  // 23:59:58
    time_t t = static_cast<time_t>(seconds);
    struct tm local;
    if (!localtime_r(&t, &local)) {
        // Only times far outside any calendar fail to convert.
        *date = seconds < 0 ? first_date : last_date;
        *time = seconds < 0 ? 0 : last_time;
        return;
    }
    int year = local.tm_year + 1900;
    if (year < 1980) {
        *date = first_date;
        *time = 0;
    } else if (year > 2107) {
        *date = last_date;
        *time = last_time;
    } else {
        int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
        *date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
        *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (second / 2));
    }
}
