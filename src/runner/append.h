// The bounded append with which command tails are built in fixed buffers.
#pragma once

// Capacity of a command tail buffer: at most 126 characters, a count byte and a CR.
enum { TAIL_SIZE = 128 };

// Appends text when length(buffer) + length(text) + 2 <= capacity; true when it appended,
// false when it did not (the buffer is then unchanged). A tail of capacity 128 so never
// holds more than 126 characters, leaving room for a count byte and a CR.
bool checked_append(char* buffer, int capacity, const char* text);
