// Every dependent's text as written is the pattern of its parent's search, so the rule
// database names nearly every search of a run before the first one is made. A target's
// own search uses the found name instead, which a parent's search already answered.
#include "engine/foresee.h"

#include "platform/read_ahead.h"
#include "rules/records.h"

void foresee_dependents() {
    for (TargetEntry* e = target_list; e; e = e->next)
        for (DependentNode* d = e->dependents; d; d = d->next) foresee_lookup(d->name);
    foresee_done();
}
