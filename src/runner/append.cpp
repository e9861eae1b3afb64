#include "runner/append.h"

#include "base/text.h"

int checked_append(char* buffer, int capacity, const char* text) {
    long needed = static_cast<long>(text_length(buffer)) + static_cast<long>(text_length(text)) + 2;
    if (needed > capacity) return 1;
    text_append_bounded(buffer, static_cast<unsigned>(capacity), text);
    return 0;
}
