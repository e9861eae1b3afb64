// The one stat every lookup makes of a name, on whichever thread asks: the host path of the
// name as written, then its kind, size and stamp, packed as DOS packs them.
#include <limits.h>

#include "os/common/dos_stamp.h"
#include "os/host/names/host_path.h"

namespace {

// Each thread's memo of the day it packed last.
thread_local DayMemo memo = {-1, 0};

}  // namespace

LookupStat stat_for_lookup(const char* host) {
    LookupStat found = {};
    HostStat st = stat_host(host);
    if (!st.regular) return found;
    found.regular = true;
    found.size = st.size;
    pack_dos_stamp(st.mtime, &found.date, &found.time, &memo);
    return found;
}

LookupStat stat_as_written(const char* pattern, const PatternShape& shape) {
    if (!shape.plain || shape.device) return LookupStat{};
    // A bare name is its own host path. No worker allocates: running out of memory must
    // halt the main thread only.
    if (shape.last_at == 0) return stat_for_lookup(pattern);
    char host[PATH_MAX];
    return exact_host_path(pattern, host, sizeof host) ? stat_for_lookup(host) : LookupStat{};
}
