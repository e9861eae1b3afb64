// Byte loops over NUL-terminated texts; bounded forms report a misfit instead of cutting.
#include "base/text.h"

unsigned text_length(const char* text) {
    unsigned n = 0;
    while (text[n]) ++n;
    return n;
}

bool text_equal(const char* a, const char* b) {
    // Testing a alone suffices: where b ends first, its NUL differs from a's byte and stops the
    // loop.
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
    // An equal length is refused too, as the NUL needs a byte: capacity 80 takes 79 characters.
    if (text_length(text) >= capacity) return false;
    for (unsigned i = 0; (buffer[i] = text[i]) != '\0'; ++i) {}
    return true;
}

bool text_append_bounded(char* buffer, unsigned capacity, const char* text) {
    unsigned used = text_length(buffer);
    // Were used above capacity, the unsigned subtraction below would wrap and let the copy
    // overrun.
    if (used >= capacity) return false;
    return text_copy_bounded(buffer + used, capacity - used, text);
}

int text_compare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Plain char may be signed, which would sort bytes from 0x80 up before the letters.
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y || !x) return x - y;
    }
}

void text_copy(char* dest, const char* text) {
    while ((*dest++ = *text++)) {}
}
