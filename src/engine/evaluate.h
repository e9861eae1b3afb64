// Target evaluation: brings a target up to date against the directory time stamps, making
// its dependents first, depth first, and running its command lines when it is out of date.
#pragma once

struct TargetEntry;

// Makes every entry of this name (or a temporary one); 1 when anything was out of date.
int make_target(const char* name);

// Evaluates one entry under the given name; 1 when it was out of date.
int evaluate_entry(const char* name, TargetEntry* entry);

// Forgets the nesting of an evaluation that a halt cut short, as at program start.
void reset_engine();
