// The environment the program was started with, as NAME=value strings in the platform's order.
#pragma once

// Length of string index (from 0), or -1 when index is past the last string.
int env_string_length(int index);

// Copies string index and its NUL into dest, which holds env_string_length(index) + 1 bytes.
void env_string_copy(int index, char* dest);
