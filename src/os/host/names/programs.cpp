// Linux programs on the host: a PATH written as Linux writes it lists its folders at ":" and
// joins a name with "/"; a value that holds a ";" or a "\", or begins with a drive, is split
// as DOS splits it, so DOS-style values keep working. A program without an extension is an
// executable regular file, found by the same resolution as the launch that starts it, and
// never one named as a device, which DOS and Windows would not start either.
#include "platform/programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/names.h"
#include "os/host/names/host_path.h"

// Linux's form needs a sign of it, a ":" past a drive's place or a leading "/": a single
// relative folder such as BIN splits the same either way and is joined as on DOS.
PathForm path_form(const char* value) {
    bool sign = value[0] == '/';
    for (const char* p = value; *p; ++p) {
        if (*p == ';' || *p == '\\') return PathForm{';', '\\'};
        if (*p == ':') sign = true;
    }
    return sign && !drive_length(value) ? PathForm{':', '/'} : PathForm{';', '\\'};
}

bool is_extensionless_program(const char* path) {
    std::string host;
    struct stat st;
    return !names_a_device(path) && resolve_host_path(path, &host) && stat(host.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) == 0;
}
