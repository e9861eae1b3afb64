// The makefile parser: a state machine over the scanner's events that fills the rule
// database, reports every syntax error with its line number and, under -d, traces every
// event and dumps the database.
#pragma once

// Parses the named makefile to its end; returns the number of syntax errors.
int parse_makefile(const char* name);
