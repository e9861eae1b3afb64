// Linux programs on the host: a PATH written as Linux writes it (an absolute folder first, no
// ";" anywhere) lists its folders at ":" and joins a name with "/"; any other value is split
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

PathForm path_form(const char* value) {
    bool linux_form = value[0] == '/';
    for (const char* p = value; *p && linux_form; ++p) linux_form = *p != ';';
    return linux_form ? PathForm{':', '/'} : PathForm{';', '\\'};
}

bool is_plain_program(const char* path) {
    std::string host;
    struct stat st;
    return !names_a_device(path) && resolve_host_path(path, &host) && stat(host.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode) && faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) == 0;
}
