// The spellings of a name that DOS takes for one: every choice of letter case for its
// letters a-z, numbered in the byte order of the spellings (an upper-case letter sorts before
// its lower case, so spelling 0 is all upper case), as a directory's equal names come.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

// How many spellings of the name (length bytes) there are besides one: 2^letters - 1, or
// UINT64_MAX for a name of 64 letters or more.
uint64_t other_spellings(const char* name, size_t length);

// The number of the spelling name is written in (fewer than 64 letters).
uint64_t spelling_number(const char* name, size_t length);

// Writes spelling number of name (length bytes) to out (length bytes, no NUL).
void spell(const char* name, size_t length, uint64_t number, char* out);

// The makefile's spellings (as note_written_spelling recorded them) that spell pattern
// otherwise, with other letter cases or the other separator.
std::vector<const char*> written_spellings(const char* pattern);
