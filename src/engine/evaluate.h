// Target evaluation: brings a target up to date against the directory time stamps, making
// its dependents first, depth first, and running its command lines when it is out of date.
#pragma once

struct FindRecord;
struct TargetEntry;

// Makes every entry of this name (or a temporary one); 1 when anything was out of date. The
// name must live for the whole run unless it is written in upper case. handed, when given,
// is the record a search filled now, name the upper-case name it reported (with the
// pattern's directory prefix upper-cased) and first that name's first entry (nullptr for
// none).
int make_target(const char* name, const FindRecord* handed = nullptr, TargetEntry* first = nullptr);

// Forgets every remembered evaluation; the rule database's entries keep the judgements.
void forget_judgements();

// Forgets the nesting of an evaluation that a halt cut short, as at program start.
void reset_engine();

// Names every dependent of every target, in list order, to the platform's read-ahead before
// anything is made: every dependent's text as written is the pattern of its parent's search,
// so the rule database names nearly every search of a run before the first one is made.
void foresee_dependents();
