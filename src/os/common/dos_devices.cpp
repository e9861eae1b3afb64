#include "os/common/dos_devices.h"

#include "base/text.h"
#include "os/common/dos_names.h"

namespace {

bool starts(const char* name, const char* reserved) {
    for (; *reserved; ++name, ++reserved)
        if (upper_letter(*name) != *reserved) return false;
    return true;
}

}  // namespace

bool names_a_device(const char* pattern) {
    const char* name = pattern + last_component_at(pattern);
    unsigned length = 0;
    while (name[length] && name[length] != '.' && name[length] != ':') ++length;
    while (length && name[length - 1] == ' ') --length;
    if (length == 3)
        return starts(name, "CON") || starts(name, "PRN") || starts(name, "AUX") || starts(name, "NUL");
    return length == 4 && (starts(name, "COM") || starts(name, "LPT")) && name[3] >= '1' && name[3] <= '9';
}
