// The control file of one harness run, shared by the DOS and Windows test kits: the program
// path, the text after it, and the environment strings, one a line, read through the
// platform's file service and cut apart in place.
#pragma once

// Appends text to the NUL-terminated dest.
void append_text(char* dest, const char* text);

// Reads the file at path into buffer (capacity bytes and a NUL); false when it cannot be opened.
bool read_control(const char* path, char* buffer, unsigned capacity);

// Cuts the next line out of the text at cursor in place; a CR before the LF is dropped.
char* next_line(char*& cursor);

// Copies the lines left at cursor into block, each with its NUL, then an empty string and
// one more NUL, which ends a block on either system.
void environment_block(char* cursor, char* block);
