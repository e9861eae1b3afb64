// The one stat every lookup makes of a name, on whichever thread asks: the host path of the
// name as written, then its kind, size and stamp, packed as DOS packs them.
#include <limits.h>

#include "os/common/dos_stamp.h"
#include "os/host/names/host_path.h"

namespace {

// Each thread's memo of the day it packed last.
thread_local DayMemo memo;

}  // namespace

void stat_for_lookup(const char* host, LookupStat* found) {
    HostStat st = stat_host(host);
    found->regular = st.regular;
    if (!st.regular) return;
    found->size = st.size;
    found->stamp = dos_stamp(st.mtime, st.mtime_ns, NANOSECONDS_PER_SECOND, &memo);
}

void stat_as_written(const char* pattern, const PatternShape& shape, LookupStat* found) {
    found->regular = false;
    if (!shape.literal || shape.device) return;
    // A bare name is its own host path. No worker allocates: running out of memory must
    // halt the main thread only.
    if (shape.last_at == 0) return stat_for_lookup(pattern, found);
    char host[PATH_MAX];
    if (exact_host_path(pattern, host, sizeof host)) stat_for_lookup(host, found);
}
