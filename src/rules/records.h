// The rule database: targets with their dependents and command lines, and the macros.
// Records are appended at the tail of their lists (creation order) and never released; they
// refer to each other and to their texts through links, which are 16-bit on DOS.
#pragma once
#include <stdint.h>

#include "platform/traits.h"
#include "rules/link.h"

struct DependentNode {
    Link<const char> name;  // as written in the makefile, or as a lookup upper-cased it
    Link<DependentNode> next;
    Link<DependentNode> same_hash;  // the entry's earlier dependent whose name hashes alike
};

struct CommandNode {
    Link<char> text;  // points into the makefile's writable text block
    Link<CommandNode> next;
};

// The date a target entry carries while its file does not exist: below every real stamp, so
// a missing file counts as older than any file.
enum : unsigned short { MISSING_FILE_DATE = 0 };

struct TargetEntry {
    Link<const char> name;  // upper case
    unsigned short date;    // as the last evaluation found it
    unsigned short time;
#if FINE_STAMPS
    uint32_t fine_time;
#endif
    unsigned short evaluations_open;  // evaluations of this entry now in progress
    // The engine's memory of the last complete evaluation of this name (kept in the name's
    // first entry): the epoch it belongs to (0: none), how much deeper it nested, its
    // status, and the name it was made under.
    unsigned short judged_epoch;
    unsigned short height;
    unsigned short outcome;
    Link<const char> judged_as;
    Link<DependentNode> dependents;
    Link<CommandNode> commands;
    Link<TargetEntry> next;
    Link<TargetEntry> same_hash;  // the next entry, in creation order, whose name hashes alike
};

struct MacroEntry {
    Link<const char> name;  // case kept
    Link<const char> body;
    Link<MacroEntry> next;
    Link<MacroEntry> same_hash;  // an older macro whose name hashes alike
};

extern TargetEntry* target_list;
extern MacroEntry* macro_list;

// Empties the target list, the macro list and the name indexes, as at program start.
void reset_rules();

// A heap copy of text.
char* save_string(const char* text);

// The macro of exactly this name; a missing one is appended with an empty body. The name
// is kept by reference.
MacroEntry* find_macro(const char* name);

// The indexes file a name under a hash that a scanner can fold in byte by byte as it reads
// the name, starting from 0, so that each name is read once.
inline unsigned name_hash_step(unsigned hash, char c) { return hash * 37 + static_cast<unsigned char>(c); }

// Upper-cases name in place and appends a new entry for it (no merging with earlier ones).
TargetEntry* add_target(char* name);
// add_target for a name already upper-cased, given its hash.
TargetEntry* add_upper_target(const char* upper, unsigned hash);

// The first entry, in creation order, named exactly upper (upper case); nullptr when none.
TargetEntry* first_target_named(const char* upper);

// The next entry after entry with the same name; nullptr when none.
TargetEntry* next_target_named(const TargetEntry* entry);

// Appends name to the dependents of entry, the newest entry (a rule line names one target,
// and its dependents follow at once); nullptr when it is already listed (bytewise).
DependentNode* add_dependent(TargetEntry* entry, const char* name);
// add_dependent given the name's hash.
DependentNode* add_hashed_dependent(TargetEntry* entry, const char* name, unsigned hash);

// Appends a command text to the command lines of entry, the newest entry.
void add_command(TargetEntry* entry, char* text);
