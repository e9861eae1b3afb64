// The environment block whose segment is the word at PSP offset 2Ch: NUL-terminated
// NAME=value strings ending with an empty one. It lies outside this program's segment, so
// it is read byte by byte through far reads, never copied as a whole. The import asks for
// the strings in order, so the place of the last string asked for is kept: each string is
// then found from the one before, and the whole block is read a fixed number of times.
#include "platform/environment.h"

#include "os/dos/dos.h"

namespace {

enum { ENVIRONMENT_SEGMENT = 0x2c, BLOCK_LIMIT = 0x8000 };

// A byte of the block; 0 past the limit, so that a block without its end stops there.
char block_byte(long offset) {
    if (offset >= BLOCK_LIMIT) return '\0';
    return static_cast<char>(far_byte(psp_word(ENVIRONMENT_SEGMENT), static_cast<uint16_t>(offset)));
}

// The string last found: its index and its offset.
int cursor_index;
long cursor_offset;

// Offset of string index, or -1 when index is at or past the empty string that ends the block.
long string_offset(int index) {
    if (index < cursor_index) {
        cursor_index = 0;
        cursor_offset = 0;
    }
    while (cursor_index < index && block_byte(cursor_offset)) {
        while (block_byte(cursor_offset)) ++cursor_offset;
        ++cursor_offset;
        ++cursor_index;
    }
    return cursor_index == index && block_byte(cursor_offset) ? cursor_offset : -1;
}

}  // namespace

int env_string_length(int index) {
    long offset = string_offset(index);
    if (offset < 0) return -1;
    int length = 0;
    while (block_byte(offset + length)) ++length;
    return length;
}

void env_string_copy(int index, char* dest) {
    long offset = string_offset(index);
    int length = env_string_length(index);
    for (int i = 0; i < length; ++i) dest[i] = block_byte(offset + i);
    dest[length] = '\0';
}
