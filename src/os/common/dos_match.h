// DOS's rule for matching a file name against a search pattern, for the platforms whose own
// directory search does not follow it (the host, Windows, the unit tests' fake directory).
#pragma once

// Whether name matches pattern. Both are split at their last "." into a name field and an
// extension field, each compared as if padded with blanks: "?" matches any one character or
// a blank, "*" matches the rest of its field, any other character itself without regard to
// letter case. So "MAIN.?" and "*." match MAIN, "CC.???" matches CC, and "*" matches only
// names without an extension.
bool dos_name_matches(const char* pattern, const char* name);
