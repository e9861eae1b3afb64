// The read-ahead room of the host adapter: worker threads, pinned to spare processors, stat
// the names the makefile is going to search for before the lookups ask, so that a no-op over
// a large makefile overlaps its stats. A hint only: no search answers differently for it,
// and it can be switched off. It uses the names room; the jobs stop it.
#pragma once

enum ReadAhead {
    READ_AHEAD_OFF,    // no workers: every lookup makes its own stats
    READ_AHEAD_SPARE,  // workers where processors are spare and the makefile names enough
    READ_AHEAD_EVERY,  // workers where processors are spare, however few names there are
};

// The read-ahead named by a value of VEXIL_READ_AHEAD: "off" or "0" READ_AHEAD_OFF, "every"
// READ_AHEAD_EVERY, anything else (nullptr too) READ_AHEAD_SPARE.
ReadAhead read_ahead_named(const char* value);

// Sets the read-ahead of the run before the makefile is read; READ_AHEAD_SPARE unless set.
// Main thread only.
void set_read_ahead(ReadAhead mode);

// Ends the workers and drops what they read; called before every program start, so that no
// worker is alive or holds a process slot while the program runs, and nothing read ahead
// outlives a change the program may make. A worker still in a stat after a short wait is
// left to end by itself: it can take no signal. Main thread only.
void end_read_ahead();
