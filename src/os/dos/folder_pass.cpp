// The foreseen short names (an 8.3 last component of DOS's letters, no wildcard, no device)
// are indexed by their whole text, letter case and separator aside, in heap blocks linked
// by near offsets; each belongs to the folder its directory prefix names, spelt the same
// way. A folder is passed at the first search of one of its names: each entry the pass
// meets that is one of them gives that name its answer, and a name the pass did not meet
// is not there. An entry stored in other letters than the name asks (which DOS's own
// search may treat otherwise) leaves that name to its own find first. Of an entry, only its
// stamps are kept: a record a pass fills holds the name, the stamps, attribute 0 and size
// 0, for nothing reads the others of a dependent (the size the loader reads is the
// makefile's, searched before anything is foreseen).
#include "os/dos/folder_pass.h"

#include "base/names.h"
#include "os/dos/dos.h"
#include "os/dos/heap_mark.h"
#include "platform/heap.h"
#include "platform/read_ahead.h"

namespace {

enum { BUCKETS = 128, PASS_PATTERN_SIZE = 80, SENTINEL_BYTES = 4 };
// Heap left free beside the passes' blocks: the evaluation takes none, but a line for the
// processor makes the COMSPEC macro when no environment string did (a MacroEntry).
enum { SPARE = 32 };
enum : uint8_t { UNKNOWN, FOUND, ASK };      // a name's answer; UNKNOWN after a pass: not there
enum : uint8_t { WAITING, PASSED, DIRECT };  // a folder's pass; DIRECT: one name, no pass
// Where find first and next leave an entry in the transfer area.
enum : uint16_t { DTA_TIME = PSP_TRANSFER_AREA + 22, DTA_NAME = PSP_TRANSFER_AREA + 30 };
enum { MAX_FOLDERS = 255 };

struct Folder {
    uint16_t pattern;  // a name of the folder, whose prefix names it
    uint8_t prefix;    // the prefix's length
    uint8_t state;
    uint16_t names;  // foreseen names in it
    uint16_t next;
} __attribute__((packed));

// A foreseen name: ten bytes, for the makefile's names must fit beside its rules. The
// stamps are what the evaluation reads of a dependent's entry, and all that is kept of it.
struct Name {
    uint16_t pattern;
    uint16_t next;   // in its bucket
    uint8_t folder;  // its place in the list of folders
    uint8_t state;
    uint16_t time, date;
} __attribute__((packed));

static_assert(sizeof(Name) == 10, "a foreseen name takes ten bytes");

uint16_t* buckets;  // heap block of BUCKETS name offsets; none: no passes
bool heap_short;    // a block could not be taken: no passes in this run
uint16_t folders;   // the last folder made, which leads to the ones before
uint8_t folder_count;
unsigned first_block;  // the heap's mark before the blocks of the passes
unsigned blocks_end;   // and after them
bool fresh;            // every name foreseen, and no program started since

template <class T>
T* at(uint16_t offset) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(offset));
}

char folded(char c) {
    if (c == '/') return '\\';
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

unsigned hash_step(unsigned hash, char c) { return hash * 31 + static_cast<uint8_t>(folded(c)); }

__attribute__((noinline)) unsigned hash_of(const char* text) {
    unsigned hash = 0;
    while (*text) hash = hash_step(hash, *text++);
    return hash;
}

// Whether the texts are the same, letter case and separator aside, over count characters
// or up to their ends.
bool same_text(const char* a, const char* b, unsigned count = 0xffff) {
    for (; count; --count, ++a, ++b) {
        if (folded(*a) != folded(*b)) return false;
        if (!*a) return true;
    }
    return true;
}

bool name_letter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p)
        if (*p == c) return true;
    return false;
}

// An 8.3 name of DOS's letters: 1 to 8 of them, then a dot and 1 to 3 more, or not.
bool short_name(const char* name) {
    unsigned base = 0, extension = 0;
    bool dot = false;
    for (; *name; ++name) {
        if (*name == '.' && !dot && base) {
            dot = true;
        } else if (!name_letter(*name) || (dot ? ++extension > 3 : ++base > 8)) {
            return false;
        }
    }
    return base && (!dot || extension);
}

Name* name_of(const char* pattern, unsigned hash) {
    for (uint16_t n = buckets[hash % BUCKETS]; n; n = at<Name>(n)->next)
        if (same_text(at<char>(at<Name>(n)->pattern), pattern)) return at<Name>(n);
    return nullptr;
}

// A heap block that leaves SPARE bytes free; none, and no passes at all, when the heap is
// shorter.
void* take(unsigned size) {
    unsigned mark = heap_mark();
    void* block = heap_alloc(size + SPARE);
    if (block) {
        heap_release(mark + size);
    } else {
        heap_release(first_block);
        buckets = nullptr;
        heap_short = true;
    }
    return block;
}

// The folder whose place is index; the list leads from the last one made.
__attribute__((noinline)) Folder* folder_at(uint8_t index) {
    Folder* folder = at<Folder>(folders);
    for (uint8_t n = folder_count; --n != index;) folder = at<Folder>(folder->next);
    return folder;
}

// The place of the folder of pattern, made if it is new; MAX_FOLDERS when there is none.
uint8_t folder_of(const char* pattern, unsigned prefix) {
    uint8_t index = folder_count;
    for (uint16_t f = folders; f; f = at<Folder>(f)->next) {
        Folder* folder = at<Folder>(f);
        --index;
        if (folder->prefix == prefix && same_text(at<char>(folder->pattern), pattern, prefix)) return index;
    }
    if (folder_count == MAX_FOLDERS) return MAX_FOLDERS;
    Folder* folder = static_cast<Folder*>(take(sizeof(Folder)));
    if (!folder) return MAX_FOLDERS;
    *folder = Folder{near_offset(pattern), static_cast<uint8_t>(prefix), WAITING, 0, folders};
    folders = near_offset(folder);
    return folder_count++;
}

// The entry in the transfer area, if it is one of the folder's names.
void take_entry(const Folder* folder, uint8_t index, unsigned prefix_hash) {
    char found[FIND_NAME_SIZE];
    psp_read(DTA_NAME, found, sizeof found);
    found[FIND_NAME_SIZE - 1] = '\0';
    unsigned length = 0;
    while (found[length]) ++length;
    // DOSBox's driver of disk images gives a name without an extension a dot ("T3.").
    if (length && found[length - 1] == '.') found[--length] = '\0';
    unsigned hash = prefix_hash;
    for (unsigned i = 0; i < length; ++i) hash = hash_step(hash, found[i]);
    for (uint16_t n = buckets[hash % BUCKETS]; n; n = at<Name>(n)->next) {
        Name* name = at<Name>(n);
        const char* asked = at<char>(name->pattern) + folder->prefix;
        if (name->folder != index || name->state != UNKNOWN || !same_text(asked, found)) continue;
        name->state = FOUND;
        for (unsigned i = 0; found[i]; ++i)
            if (found[i] != folded(asked[i])) name->state = ASK;
        psp_read(DTA_TIME, &name->time, 2 * sizeof name->time);
        return;
    }
}

void pass(Folder* folder, uint8_t index) {
    if (folder->names < 2) {
        folder->state = DIRECT;
        return;
    }
    folder->state = PASSED;
    const char* text = at<char>(folder->pattern);
    char pattern[PASS_PATTERN_SIZE];
    unsigned prefix_hash = 0;
    for (unsigned i = 0; i < folder->prefix; ++i) {
        pattern[i] = text[i];
        prefix_hash = hash_step(prefix_hash, text[i]);
    }
    const char all[] = "*.*";
    for (unsigned i = 0; i < sizeof all; ++i) pattern[folder->prefix + i] = all[i];
    set_transfer_area();
    DosRegs first{0x4e00, 0, 0, near_offset(pattern), 0, 0};
    for (bool more = !dos_call(first); more;) {
        take_entry(folder, index, prefix_hash);
        DosRegs next{0x4f00, 0, 0, 0, 0, 0};
        more = !dos_call(next);
    }
}

}  // namespace

void foresee_lookup(const char* pattern) {
    if (heap_short) return;
    if (!buckets) {
        first_block = heap_mark();
        buckets = static_cast<uint16_t*>(take(BUCKETS * sizeof *buckets));
        if (!buckets) return;
        for (unsigned i = 0; i < BUCKETS; ++i) buckets[i] = 0;
    }
    unsigned prefix = last_component_at(pattern);
    if (prefix + sizeof "*.*" > PASS_PATTERN_SIZE || !short_name(pattern + prefix) || names_a_device(pattern))
        return;
    unsigned hash = hash_of(pattern);
    if (name_of(pattern, hash)) return;
    uint8_t folder = folder_of(pattern, prefix);
    Name* name = folder == MAX_FOLDERS ? nullptr : static_cast<Name*>(take(sizeof(Name)));
    if (!name) return;
    ++folder_at(folder)->names;
    *name = Name{near_offset(pattern), buckets[hash % BUCKETS], folder, UNKNOWN, 0, 0};
    buckets[hash % BUCKETS] = near_offset(name);
}

void foresee_done() {
    fresh = buckets != nullptr;
    blocks_end = heap_mark();
}

bool passed_answer(FindRecord* record, const char* pattern, FindResult* result) {
    if (!fresh) return false;
    Name* name = name_of(pattern, hash_of(pattern));
    if (!name) return false;
    Folder* folder = folder_at(name->folder);
    if (folder->state == WAITING) pass(folder, name->folder);
    if (folder->state == DIRECT || name->state == ASK) return false;
    *result = name->state == FOUND ? FIND_MATCH : FIND_NONE;
    if (*result == FIND_MATCH) {
        __builtin_memset(record, 0, sizeof *record);
        __builtin_memset(record->state, 0xff, FIND_STATE_SIZE);
        record->time = name->time;
        record->date = name->date;
        const char* asked = at<char>(name->pattern) + folder->prefix;
        for (unsigned i = 0; asked[i]; ++i) record->name[i] = folded(asked[i]);
    }
    return true;
}

bool answered_by_pass(const FindRecord* record) {
    for (unsigned i = 0; i < SENTINEL_BYTES; ++i)
        if (record->state[i] != 0xff) return false;
    return true;
}

void forget_folder_passes() {
    if (!fresh) return;
    fresh = false;
    if (heap_mark() == blocks_end) heap_release(first_block);
}
