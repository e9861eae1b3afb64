// Byte-string helpers for NUL-terminated texts; the core has no C library to lean on.
#pragma once

unsigned text_length(const char* text);
bool text_equal(const char* a, const char* b);
bool text_contains(const char* text, char c);

// Converts a to z to A to Z in place; every other byte is unchanged.
void text_upper(char* text);
char upper_letter(char c);
char lower_letter(char c);

// Copies text into a buffer of capacity bytes; false (and the buffer untouched) if it does
// not fit with its NUL.
bool text_copy_bounded(char* buffer, unsigned capacity, const char* text);

// Appends text to the NUL-terminated buffer of capacity bytes; false (buffer untouched) if
// the result would not fit with its NUL.
bool text_append_bounded(char* buffer, unsigned capacity, const char* text);
