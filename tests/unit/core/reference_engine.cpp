// The evaluation step by step as its rules are written, with nothing remembered, on the
// same records, lookup and command runner as the engine.
#include "reference_engine.h"

#include "base/names.h"
#include "base/output.h"
#include "base/text.h"
#include "platform/lookup.h"
#include "platform/traits.h"
#include "rules/records.h"
#include "runner/execute.h"
#include "runner/processor.h"

namespace reference {
namespace {

// Counts the make_target calls in progress. A halt skips the matching decrement, so reset must run
// before the next evaluation.
int depth;

// Keeps the directory part in upper case, ready for a found name to be appended: "sub\a.c" gives
// "SUB\".
void prefix_of(char* prefix, const char* text) {
    unsigned end = last_component_at(text);
    for (unsigned i = 0; i < end; ++i) prefix[i] = text[i];
    prefix[end] = '\0';
    text_upper(prefix);
}

int evaluate(const char* name, TargetEntry* entry);

int dependent(TargetEntry* entry, const char* text) {
    if (holds_wildcard(text)) halt("Halting - Cannot make %s\n", text);
    FindRecord found;
    if (!find_first_entry(&found, text)) return make_target(text);
    char joined[80];
    prefix_of(joined, text);
    if (!text_append_bounded(joined, sizeof joined, found.name))
        halt("Halting - The name %s is too long\n", text);
    // A remade dependent outdates the target whatever the stamps say. On 0 no command ran beneath
    // it, so the stamps read into found before this call still hold.
    if (make_target(joined)) return 1;
    if (entry->date != found.date) return entry->date < found.date ? 1 : 0;
#if FINE_STAMPS
    if (entry->time == found.time) return entry->fine_time <= found.fine_time ? 1 : 0;
#endif
    // Equal stamps count as out of date. A missing target has date 0, so the date test above
    // already makes it older than any dated file.
    return entry->time <= found.time ? 1 : 0;
}

int evaluate(const char* name, TargetEntry* entry) {
    FindRecord own;
    bool exists = find_first_entry(&own, name);
    entry->date = exists ? own.date : 0;
    entry->time = exists ? own.time : 0;
#if FINE_STAMPS
    entry->fine_time = exists ? own.fine_time : 0;
#endif
    int status = 0;
    // No early exit: every dependent is made even after one has set status.
    for (DependentNode* d = entry->dependents; d; d = d->next) status |= dependent(entry, d->name);
    if (entry->commands && !entry->dependents) status = 1;
    if (!entry->date && !entry->dependents && !entry->commands) halt("Halting - Cannot make %s\n", name);
    // Status 1 is returned even without commands, so a target depending on this one is remade too.
    if (status)
        for (CommandNode* c = entry->commands; c; c = c->next)
            if (run_command(c->text) == 2) run_via_processor(c->text);
    return status;
}

}  // namespace

int make_target(const char* name) {
    char upper[80];
    if (!text_copy_bounded(upper, sizeof upper, name)) halt("Halting - The name %s is too long\n", name);
    text_upper(upper);
    if (depth == MAX_MAKE_DEPTH) halt("Halting - The dependencies of %s are nested too deeply\n", name);
    ++depth;
    int status = 0;
    bool matched = false;
    for (TargetEntry* e = first_target_named(upper); e; e = next_target_named(e)) {
        // Still open means the path has come back to its start, as when A needs B and B needs A.
        if (e->evaluations_open) halt("Halting - A circular reference for %s has been detected\n", name);
        matched = true;
        ++e->evaluations_open;
        status |= evaluate(name, e);
        --e->evaluations_open;
    }
    // A name without a rule gets an empty entry: an existing file yields 0, a missing one halts in
    // evaluate.
    if (!matched) {
        TargetEntry temporary{};
        status |= evaluate(name, &temporary);
    }
    --depth;
    return status;
}

void reset() { depth = 0; }

}  // namespace reference
