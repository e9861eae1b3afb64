// Freestanding: the harnesses have no C library, only the platform's services.
#include "kit/common/control.h"

#include "platform/files.h"

void append_text(char* dest, const char* text) {
    while (*dest) ++dest;
    while ((*dest++ = *text++)) {}
}

// The buffer needs capacity + 1 bytes, as the NUL may land at buffer[capacity]; a longer file is
// cut there.
bool read_control(const char* path, char* buffer, unsigned capacity) {
    int handle = file_open(path);
    if (handle < 0) return false;
    unsigned used = 0, got;
    while (used < capacity && (got = file_read(handle, buffer + used, capacity - used))) used += got;
    file_close(handle);
    buffer[used] = '\0';
    return true;
}

char* next_line(char*& cursor) {
    char* line = cursor;
    while (*cursor && *cursor != '\n') ++cursor;
    // At the end of the text the cursor stays on the NUL, so further calls return empty lines.
    if (*cursor) *cursor++ = '\0';
    for (char* p = line; *p; ++p)
        if (*p == '\r') *p = '\0';
    return line;
}

// "A=1\nB=2\n" becomes A=1, NUL, B=2 and three NULs.
void environment_block(char* cursor, char* block) {
    while (*cursor) {
        for (const char* p = next_line(cursor); *p; ++p) *block++ = *p;
        *block++ = '\0';
    }
    *block++ = '\0';
    *block = '\0';
}
