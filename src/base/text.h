// Byte-string helpers for NUL-terminated texts; the core has no C library to lean on.
#pragma once

// The buffer of a name, word or path as the makefile gives it: 79 characters and the NUL.
enum { NAME_SIZE = 80 };

// The bytes before text's NUL.
unsigned text_length(const char* text);
// Whether a and b hold the same bytes.
bool text_equal(const char* a, const char* b);
// Orders bytewise, as unsigned values: negative, 0 when equal, positive.
int text_compare(const char* a, const char* b);
// Copies text with its NUL to dest, which the caller knows has room for it.
void text_copy(char* dest, const char* text);
// Whether c stands among text's bytes.
bool text_contains(const char* text, char c);

// Converts a to z to A to Z in place; every other byte is unchanged.
void text_upper(char* text);
// Inline: the scanner upper-cases every byte of a name as it reads it.
inline char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// A to Z as a to z; every other byte as it is.
inline char lower_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Whether c is an ASCII letter, the only letters DOS's case rules know.
inline bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Copies text into a buffer of capacity bytes; false (and the buffer untouched) if it does
// not fit with its NUL.
bool text_copy_bounded(char* buffer, unsigned capacity, const char* text);

// Appends text to the NUL-terminated buffer of capacity bytes; false (buffer untouched) if
// the result would not fit with its NUL.
bool text_append_bounded(char* buffer, unsigned capacity, const char* text);
