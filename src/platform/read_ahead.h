// Read-ahead of lookups: once the makefile is read, the core names each pattern its
// evaluation is going to search for, so that a platform with processors to spare can read
// those entries beforehand. A hint only: a platform may ignore it, and no search ever
// answers differently for it. The patterns must live for the whole run.
#pragma once

// Adds one pattern to the names to read ahead.
void foresee_lookup(const char* pattern);

// Every pattern has been named: reading ahead may begin.
void foresee_done();
