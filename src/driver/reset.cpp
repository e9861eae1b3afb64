// Each subsystem resets what it owns; this is only the list of them.
#include "driver/reset.h"

#include "base/flags.h"
#include "engine/evaluate.h"
#include "rules/records.h"
#include "runner/search_path.h"

void reset_core() {
    reset_flags();
    reset_rules();
    reset_search_path();
    reset_engine();
}
