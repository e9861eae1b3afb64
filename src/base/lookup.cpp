// A host directory may hold names longer than any the record takes; they cannot be made or
// run under a name of their own, so meeting one ends the run.
#include "base/lookup.h"

#include "base/output.h"

namespace {

bool matched(FindResult result) {
    if (result == FIND_NAME_TOO_LONG) halt("Halting - A file name is too long: %s\n", find_refused_name());
    return result == FIND_MATCH;
}

}  // namespace

bool find_first(FindRecord* record, const char* pattern) {
    return matched(find_first_entry(record, pattern));
}

bool find_next(FindRecord* record) { return matched(find_next_entry(record)); }
