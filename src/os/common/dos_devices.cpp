/*
 * Finds where a pattern's last component begins and leaves the verdict to device_component.
 */
#include "os/common/dos_devices.h"

bool names_a_device(const char* pattern) {
    const char* name = pattern;
    for (const char* p = pattern; *p; ++p)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == pattern + 1)) name = p + 1;
    return device_component(name);
}
