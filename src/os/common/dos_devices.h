// DOS's device names, which stand for a device in every folder, never for a file: CON, PRN,
// AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any case and with any extension, as Windows
// takes them too. A directory search answers them whatever attributes the system reports,
// so each platform's lookup refuses them itself.
#pragma once

// Whether pattern's last component (after its last "\" or "/", else after a drive) names a
// device: its part before the first "." or ":", without trailing blanks, is a reserved name.
bool names_a_device(const char* pattern);

// Whether name, a last component already found, names a device as above.
bool device_component(const char* name);
