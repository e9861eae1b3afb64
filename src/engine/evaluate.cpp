// A completed evaluation of a name is remembered, with its status and the nesting it took,
// until the next command line is run or echoed: until then nothing can have changed a
// stamp, so judging the name again would give the same status, print nothing and run
// nothing. A dependent's own evaluation takes the record its parent's search found. Working
// storage lives in the call frames but for what no deeper call can need, so memory grows
// only with the depth of the chain, which is bounded to what the platform's stack holds.
#include "engine/evaluate.h"

#include "base/lookup.h"
#include "base/names.h"
#include "base/output.h"
#include "base/text.h"
#include "platform/read_ahead.h"
#include "platform/stack.h"
#include "platform/traits.h"
#include "rules/records.h"
#include "runner/execute.h"
#include "runner/processor.h"

namespace {

int depth;    // make_target calls now in progress
int reached;  // the greatest depth met, at a nesting check, since the evaluation began

// The deepest nesting of this run: MAX_MAKE_DEPTH, or where the stack's size is known only at
// run time as many levels as it holds, settled as the second level is entered from the stack
// the first one took (every level after the first calls the same functions).
int depth_limit = MAX_MAKE_DEPTH;
#if STACK_BOUND_AT_RUN_TIME
const char* first_level;  // make_target's frame at depth 1
bool depth_settled;

void settle_depth_limit(const char* frame) {
    if (depth == 1) first_level = frame;
    if (depth != 2 || depth_settled || frame >= first_level) return;
    depth_settled = true;
    unsigned long levels = stack_room(frame) / static_cast<unsigned long>(first_level - frame);
    if (levels < MAX_MAKE_DEPTH - 2) depth_limit = 2 + static_cast<int>(levels);
}
#endif

// The deepest evaluation in progress that has passed a command line on since it began: its
// depth, 1 for the outermost; 0 when none has. A line passed on reaches every evaluation in
// progress and none that begins later, so this alone tells each one, however many lines
// were passed on.
int ran_within;

// The last epoch before counting begins again, all remembered statuses forgotten. The tests'
// build makes it small, so that their runs go round it.
#ifndef VEXIL_LAST_EPOCH
#define VEXIL_LAST_EPOCH 65535
#endif

// Counts the command lines passed on; a remembered status holds while it stays the same.
// 0 is never an epoch, so an entry's judged_epoch of 0 means "never".
unsigned short epoch = 1;

// Scratch that no deeper call needs: the upper-case copy of a name is done with once its
// entries are found, a temporary entry has no dependents to recurse into, and the record of
// a target's own search is done with once its stamps are copied.
char upper[NAME_SIZE];
TargetEntry temporary;
FindRecord own;

// Stands for a search that found no file (dated MISSING_FILE_DATE), handed over like a
// found record.
const FindRecord no_file = {};

[[noreturn]] void cannot_make(const char* name) { halt("Halting - Cannot make %s\n", name); }

[[noreturn]] void name_too_long(const char* name) { halt("Halting - The name %s is too long\n", name); }

// The name a dependent's search found, joined to the first end bytes of the dependent's text
// (its directory prefix) upper-cased, in joined; false when the whole does not fit.
bool join_found_name(char* joined, const char* text, unsigned end, const char* found) {
    if (end >= NAME_SIZE) return false;
    for (unsigned i = 0; i < end; ++i) joined[i] = upper_letter(text[i]);
    for (; *found; ++found) {
        if (end == NAME_SIZE - 1) return false;
        joined[end++] = *found;
    }
    joined[end] = '\0';
    return true;
}

// Whether the entry's file stamp is not later than the dependent's: equal stamps count as
// out of date.
bool not_later(const TargetEntry& entry, const FindRecord& dependent) {
#if FINE_STAMPS
    if (entry.date == dependent.date && entry.time == dependent.time)
        return entry.fine_time <= dependent.fine_time;
#endif
    return entry.date < dependent.date || (entry.date == dependent.date && entry.time <= dependent.time);
}

// Whether a dated file without entries, met at this depth, may be judged up to date without
// an evaluation of its own, which would only nest one level, copy its stamps and run
// nothing: not at the depth limit, where the evaluation halts, nor where it would settle it.
bool ruleless_file_judged_here() {
#if STACK_BOUND_AT_RUN_TIME
    if (depth == 2 && !depth_settled) return false;
#endif
    return depth != depth_limit;
}

int make_dependent(TargetEntry* entry, const char* text) {
    // A dependent names one file.
    if (holds_wildcard(text)) cannot_make(text);
    FindRecord found;
    // The dependent's own search would use the same pattern, or the name this one reported,
    // which finds the same file while nothing has run: either way it would find what this
    // search found.
    if (!find_first(&found, text)) return make_target(text, &no_file);
    // A found name always fits a name's buffer; only a prefix makes the joined one longer.
    // The prefix ends where the lookup took the last component to begin, so the joined name
    // finds the file found.
    static_assert(FIND_NAME_SIZE <= NAME_SIZE, "a found name must fit a name's buffer");
    const char* name = found.name;
    char joined[NAME_SIZE];
    unsigned prefix = last_component_at(text);
    if (prefix) {
        if (!join_found_name(joined, text, prefix, found.name)) name_too_long(text);
        name = joined;
    }
    TargetEntry* first = first_target_named(name);
    if (first || found.date == MISSING_FILE_DATE || !ruleless_file_judged_here()) {
        int result = make_target(name, &found, first);
        if (result) return result;
    } else if (depth > reached) {
        reached = depth;
    }
    return not_later(*entry, found) ? 1 : 0;
}

void run_commands(CommandNode* commands) {
    for (CommandNode* c = commands; c; c = c->next) {
        // Whatever was judged may be stale once the line has run, or was only echoed.
        ran_within = depth;
        if (epoch == VEXIL_LAST_EPOCH)
            forget_judgements();
        else
            ++epoch;
        if (run_command(c->text) == COMMAND_FOR_PROCESSOR) run_via_processor(c->text);
    }
}

// Whether the evaluation of first's entries remembered under key (the name, or the entry's
// own text where the two are alike) holds at this depth. No entry of the name can be on the
// chain now: the chain leads here, so the remembered evaluation, which reached everything
// this one would, would have come back to it and halted on the circular reference instead
// of completing.
bool remembered(const TargetEntry* first, const char* key) {
    return first->judged_epoch == epoch && depth + first->height < depth_limit &&
           (first->judged_as == key || text_equal(first->judged_as, key));
}

// Evaluates one entry under the given name, with handed as for make_target; 1 when it was
// out of date.
int evaluate_entry(const char* name, TargetEntry* entry, const FindRecord* handed) {
    const FindRecord* found = handed;
    if (!found) found = find_first(&own, name) ? &own : &no_file;
    entry->date = found->date;
    entry->time = found->time;
#if FINE_STAMPS
    entry->fine_time = found->fine_time;
#endif
    int status = 0;
    for (DependentNode* d = entry->dependents; d; d = d->next) status |= make_dependent(entry, d->name);
    if (entry->commands && !entry->dependents) status = 1;
    if (entry->date == MISSING_FILE_DATE && !entry->dependents && !entry->commands) cannot_make(name);
    if (status) run_commands(entry->commands);
    return status;
}

}  // namespace

void reset_engine() {
    depth = reached = ran_within = 0;
    epoch = 1;
    depth_limit = MAX_MAKE_DEPTH;
#if STACK_BOUND_AT_RUN_TIME
    depth_settled = false;
#endif
}

void forget_judgements() {
    for (TargetEntry* e = target_list; e; e = e->next) e->judged_epoch = 0;
    epoch = 1;
}

int make_target(const char* name, const FindRecord* handed, TargetEntry* first) {
    // A found record comes with the upper-case name its search reported, already looked up.
    // A name without one, or with the record of no file, is as written: it is looked up by
    // an upper-case copy, and is its own key unless it is upper case already.
    bool written_upper = true;
    if (!handed || handed == &no_file) {
        unsigned length = 0;
        for (; name[length]; ++length) {
            if (length == NAME_SIZE - 1) name_too_long(name);
            upper[length] = upper_letter(name[length]);
            if (upper[length] != name[length]) written_upper = false;
        }
        upper[length] = '\0';
        first = first_target_named(upper);
    }
#if STACK_BOUND_AT_RUN_TIME
    settle_depth_limit(static_cast<const char*>(__builtin_frame_address(0)));
#endif
    if (depth == depth_limit) halt("Halting - The dependencies of %s are nested too deeply\n", name);
    // An upper-case name may be a buffer of the caller's; the entry's name is the same text.
    const char* key = first && written_upper ? first->name.get() : name;
    if (first && remembered(first, key)) {
        if (depth + first->height > reached) reached = depth + first->height;
        return first->outcome;
    }
    int outer = reached;
    reached = depth;
    ++depth;
    int status = 0;
    for (TargetEntry* e = first; e; e = next_target_named(e)) {
        if (e->evaluations_open) halt("Halting - A circular reference for %s has been detected\n", name);
        ++e->evaluations_open;
        status |= evaluate_entry(name, e, ran_within < depth ? handed : nullptr);
        --e->evaluations_open;
    }
    if (!first) {
        temporary = TargetEntry{};
        status |= evaluate_entry(name, &temporary, handed);
    }
    bool nothing_ran = ran_within < depth;
    --depth;
    if (ran_within > depth) ran_within = depth;
    if (first && nothing_ran) {
        first->judged_epoch = epoch;
        first->judged_as = key;
        first->height = static_cast<unsigned short>(reached - depth);
        first->outcome = static_cast<unsigned short>(status);
    }
    if (outer > reached) reached = outer;
    return status;
}

void foresee_dependents() {
    for (TargetEntry* e = target_list; e; e = e->next)
        for (DependentNode* d = e->dependents; d; d = d->next) foresee_lookup(d->name);
    foresee_done();
}
