// Reading a file as a plain byte stream.
#pragma once

// Returns a handle, or -1 when the file cannot be opened for reading.
int file_open(const char* path);

// Size of the open file in bytes, or -1 when it has none (a pipe or a device).
long file_size(int handle);

// Reads up to capacity bytes; returns the count read, 0 at the end or on an error.
unsigned file_read(int handle, char* buffer, unsigned capacity);

// Closes a handle file_open gave; the handle is then free for reuse.
void file_close(int handle);
