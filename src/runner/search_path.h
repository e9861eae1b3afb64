// The search path table: the directory prefixes under which command words without a
// directory part are looked for. Entry 0 is the empty prefix (the current directory), then
// the parts of PATH in order; a null entry ends the table.
#pragma once

extern const char** search_path_table;

// What joins an entry to a name: "\" as DOS writes a path, or the system's own separator
// when PATH is written in its form (see platform/programs.h).
extern char search_path_separator;

// Fills the table from entry first on with the parts of the PATH macro, split as its form
// says. A PATH with more parts than the initial table holds moves the table to the heap, so
// no part is dropped.
void build_search_path(int first);

// Returns the table to its place and state at program start: empty, not yet on the heap.
void reset_search_path();
