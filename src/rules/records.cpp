// Lists are known by their heads and stay in creation order. For large makefiles and
// environments the lists that grow keep their tails, and names are indexed by
// hash (the targets of each bucket in creation order, the macros, the dependents of the
// newest entry), so that finding a target or a macro or refusing a duplicate dependent
// needs no walk over a whole list.
#include "rules/records.h"

#include "base/output.h"
#include "base/text.h"
#include "platform/traits.h"

TargetEntry* target_list;
MacroEntry* macro_list;

namespace {

const char empty_body[] = "";

enum { BUCKETS = NAME_INDEX_BUCKETS };

TargetEntry* target_tail;  // the last entry, so appends need no walk

// Targets by name: each bucket chains its entries in creation order.
TargetEntry* target_first[BUCKETS];
TargetEntry* target_last[BUCKETS];

// Dependents of the newest entry (the tail of the target list, to which the parser adds
// them) by name: a bucket counts only while its owner is that entry. A rule line names far
// fewer dependents than a makefile names targets, so a large index takes a quarter of the
// buckets: its chains stay short, and a parse touches fewer of its pages.
enum { DEPENDENT_BUCKETS = BUCKETS >= 4 * 32 ? BUCKETS / 4 : BUCKETS };
DependentNode* dependent_newest[DEPENDENT_BUCKETS];
const TargetEntry* dependent_owner[DEPENDENT_BUCKETS];
DependentNode* dependent_tail;  // the newest entry's last dependent
CommandNode* command_tail;      // the newest entry's last command line

// Macros by name, the newest of each bucket first: names in the macro list are unique, so
// the order within a bucket does not matter. An environment may bring a hundred thousand
// names, far more than a makefile's targets, hence a table of its own size.
enum { MACRO_BUCKETS = MACRO_INDEX_BUCKETS };
MacroEntry* macro_bucket[MACRO_BUCKETS];
MacroEntry* macro_tail;  // the macro list's last entry

// Apart: a copy in each caller would cost the builds optimised for size more than the calls.
__attribute__((noinline)) unsigned hash_of(const char* name) {
    unsigned hash = 0;
    for (; *name; ++name) hash = name_hash_step(hash, *name);
    return hash;
}

// Each record is made in one place, inlined into both of the functions that make it, so
// that a build optimised for size links only the one it calls.
__attribute__((always_inline)) inline TargetEntry* append_target(const char* upper, unsigned hash) {
    TargetEntry* entry = static_cast<TargetEntry*>(alloc_or_halt(sizeof(TargetEntry)));
    *entry = TargetEntry{};
    entry->name = upper;
    unsigned bucket = hash % BUCKETS;
    if (target_last[bucket])
        target_last[bucket]->same_hash = entry;
    else
        target_first[bucket] = entry;
    target_last[bucket] = entry;
    dependent_tail = nullptr;
    command_tail = nullptr;
    if (target_tail)
        target_tail->next = entry;
    else
        target_list = entry;
    target_tail = entry;
    return entry;
}

__attribute__((always_inline)) inline DependentNode* append_dependent(TargetEntry* entry, const char* name,
                                                                      unsigned hash) {
    unsigned bucket = hash % DEPENDENT_BUCKETS;
    DependentNode* same = dependent_owner[bucket] == entry ? dependent_newest[bucket] : nullptr;
    for (DependentNode* d = same; d; d = d->same_hash)
        if (text_equal(d->name, name)) return nullptr;
    DependentNode* node = static_cast<DependentNode*>(alloc_or_halt(sizeof(DependentNode)));
    node->name = name;
    node->next = nullptr;
    node->same_hash = same;
    if (dependent_tail)
        dependent_tail->next = node;
    else
        entry->dependents = node;
    dependent_tail = node;
    dependent_newest[bucket] = node;
    dependent_owner[bucket] = entry;
    return node;
}

}  // namespace

void reset_rules() {
    target_list = target_tail = nullptr;
    macro_list = nullptr;
    for (unsigned i = 0; i < BUCKETS; ++i) target_first[i] = target_last[i] = nullptr;
    for (unsigned i = 0; i < DEPENDENT_BUCKETS; ++i) {
        dependent_newest[i] = nullptr;
        dependent_owner[i] = nullptr;
    }
    for (unsigned i = 0; i < MACRO_BUCKETS; ++i) macro_bucket[i] = nullptr;
    dependent_tail = nullptr;
    command_tail = nullptr;
    macro_tail = nullptr;
}

TargetEntry* first_target_named(const char* upper) {
    TargetEntry* e = target_first[hash_of(upper) % BUCKETS];
    while (e && !text_equal(e->name, upper)) e = e->same_hash;
    return e;
}

TargetEntry* next_target_named(const TargetEntry* entry) {
    TargetEntry* e = entry->same_hash;
    while (e && !text_equal(e->name, entry->name)) e = e->same_hash;
    return e;
}

char* save_string(const char* text) {
    unsigned n = text_length(text) + 1;
    char* copy = static_cast<char*>(alloc_or_halt(n));
    for (unsigned i = 0; i < n; ++i) copy[i] = text[i];
    return copy;
}

MacroEntry* find_macro(const char* name) {
    MacroEntry** bucket = &macro_bucket[hash_of(name) % MACRO_BUCKETS];
    for (MacroEntry* m = *bucket; m; m = m->same_hash)
        if (text_equal(m->name, name)) return m;
    MacroEntry* entry = static_cast<MacroEntry*>(alloc_or_halt(sizeof(MacroEntry)));
    entry->name = name;
    entry->body = empty_body;
    entry->next = nullptr;
    entry->same_hash = *bucket;
    *bucket = entry;
    if (macro_tail)
        macro_tail->next = entry;
    else
        macro_list = entry;
    macro_tail = entry;
    return entry;
}

TargetEntry* add_target(char* name) {
    text_upper(name);
    return append_target(name, hash_of(name));
}

TargetEntry* add_upper_target(const char* upper, unsigned hash) { return append_target(upper, hash); }

DependentNode* add_dependent(TargetEntry* entry, const char* name) {
    return append_dependent(entry, name, hash_of(name));
}

DependentNode* add_hashed_dependent(TargetEntry* entry, const char* name, unsigned hash) {
    return append_dependent(entry, name, hash);
}

void add_command(TargetEntry* entry, char* text) {
    CommandNode* node = static_cast<CommandNode*>(alloc_or_halt(sizeof(CommandNode)));
    node->text = text;
    node->next = nullptr;
    if (command_tail)
        command_tail->next = node;
    else
        entry->commands = node;
    command_tail = node;
}
