// DOS's rule for where a name's last component begins, for the adapters that resolve paths
// themselves (the host, Windows).
#pragma once

// The offset of pattern's last component: after its last "\" or "/", else after a drive
// "X:" at its start, else 0.
unsigned last_component_at(const char* pattern);
