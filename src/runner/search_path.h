// The search path table: the directory prefixes under which command words without a
// directory part are looked for. Entry 0 is the empty prefix (the current directory), then
// the parts of PATH in order; a null entry ends the table.
#pragma once

extern const char** search_path_table;

// Fills the table from entry first on with the parts of the PATH macro. A PATH with more
// parts than the initial table holds moves the table to the heap, so no part is dropped.
void build_search_path(int first);

// Returns the table to its place and state at program start: empty, not yet on the heap.
void reset_search_path();
