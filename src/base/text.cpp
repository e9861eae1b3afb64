// Byte loops over NUL-terminated texts; bounded forms report a misfit instead of cutting.
#include "base/text.h"

unsigned text_length(const char* text) {
    unsigned n = 0;
    while (text[n]) ++n;
    return n;
}

bool text_equal(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool text_contains(const char* text, char c) {
    for (; *text; ++text)
        if (*text == c) return true;
    return false;
}

void text_upper(char* text) {
    for (; *text; ++text) *text = upper_letter(*text);
}

bool text_copy_bounded(char* buffer, unsigned capacity, const char* text) {
    unsigned n = text_length(text);
    if (n + 1 > capacity) return false;
    for (unsigned i = 0; i <= n; ++i) buffer[i] = text[i];
    return true;
}

bool text_append_bounded(char* buffer, unsigned capacity, const char* text) {
    unsigned used = text_length(buffer);
    if (used >= capacity) return false;
    return text_copy_bounded(buffer + used, capacity - used, text);
}

unsigned directory_prefix_length(const char* name) {
    unsigned separator = 0, colon = 0;
    for (unsigned i = 0; name[i]; ++i) {
        if (name[i] == '\\' || name[i] == '/') separator = i + 1;
        if (name[i] == ':') colon = i + 1;
    }
    return separator ? separator : colon;
}

int text_compare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y || !x) return x - y;
    }
}

void text_copy(char* dest, const char* text) {
    while ((*dest++ = *text++)) {}
}
