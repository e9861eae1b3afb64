// Nothing is remembered between evaluations: a name is judged afresh, stamps read again,
// every time it is reached. Working storage lives in the call frames, so memory grows only
// with the depth of the chain, which is bounded to what the platform's stack holds.
#include "engine/evaluate.h"

#include "base/find.h"
#include "base/output.h"
#include "base/text.h"
#include "platform/limits.h"
#include "rules/records.h"
#include "runner/execute.h"
#include "runner/processor.h"

namespace {

enum { NAME_SIZE = 80 };

int depth;  // make_target calls now in progress

[[noreturn]] void cannot_make(const char* name) {
    halt("Halting - Cannot make %s\n", name);
}

[[noreturn]] void name_too_long(const char* name) {
    halt("Halting - The name %s is too long\n", name);
}

bool has_wildcard(const char* text) { return text_contains(text, '*') || text_contains(text, '?'); }

// The directory prefix of a dependent, upper-cased: up to its last backslash or slash, else
// its last colon, else empty. The lookup takes "/" as a separator too, so a prefix that
// dropped it would join the found name to the wrong directory.
void directory_prefix(char* prefix, const char* text) {
    unsigned end = 0;
    for (unsigned i = 0; text[i]; ++i)
        if (text[i] == '\\' || text[i] == '/') end = i + 1;
    if (!end)
        for (unsigned i = 0; text[i]; ++i)
            if (text[i] == ':') end = i + 1;
    for (unsigned i = 0; i < end; ++i) prefix[i] = text[i];
    prefix[end] = '\0';
    text_upper(prefix);
}

// A file stamp is not later than another's: equal stamps count as out of date, and a
// missing target file, dated below every file, is older than any dependent.
bool not_later(unsigned short date, unsigned short time, const FindRecord& dependent) {
    return date < dependent.date || (date == dependent.date && time <= dependent.time);
}

int make_dependent(TargetEntry* entry, const char* text) {
    if (has_wildcard(text)) cannot_make(text);
    FindRecord found;
    if (!find_first(&found, text)) return make_target(text);
    char joined[NAME_SIZE];
    directory_prefix(joined, text);
    if (!text_append_bounded(joined, sizeof joined, found.name)) name_too_long(text);
    int result = make_target(joined);
    if (result) return result;
    return not_later(entry->date, entry->time, found) ? 1 : 0;
}

void run_commands(CommandNode* commands) {
    for (CommandNode* c = commands; c; c = c->next)
        if (run_command(c->text) == COMMAND_FOR_PROCESSOR) run_via_processor(c->text);
}

}  // namespace

void reset_engine() { depth = 0; }

int evaluate_entry(const char* name, TargetEntry* entry) {
    FindRecord own;
    if (find_first(&own, name)) {
        entry->date = own.date;
        entry->time = own.time;
    } else {
        entry->date = MISSING_FILE_DATE;
        entry->time = 0;
    }
    int status = 0;
    for (DependentNode* d = entry->dependents; d; d = d->next) status |= make_dependent(entry, d->name);
    if (entry->commands && !entry->dependents) status = 1;
    if (entry->date == MISSING_FILE_DATE && !entry->dependents && !entry->commands) cannot_make(name);
    if (status) run_commands(entry->commands);
    return status;
}

int make_target(const char* name) {
    char upper[NAME_SIZE];
    if (!text_copy_bounded(upper, sizeof upper, name)) name_too_long(name);
    text_upper(upper);
    if (depth == MAX_MAKE_DEPTH) halt("Halting - The dependencies of %s are nested too deeply\n", name);
    ++depth;
    int status = 0;
    bool matched = false;
    for (TargetEntry* e = first_target_named(upper); e; e = next_target_named(e)) {
        if (e->active) halt("Halting - A circular reference for %s has been detected\n", name);
        matched = true;
        ++e->active;
        status |= evaluate_entry(name, e);
        --e->active;
    }
    if (!matched) {
        TargetEntry temporary{};
        status |= evaluate_entry(name, &temporary);
    }
    --depth;
    return status;
}
