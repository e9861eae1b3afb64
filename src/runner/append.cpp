// Two bytes of the capacity stay free where the plain bounded append keeps one, for the NUL:
// the same append into one byte less.
#include "runner/append.h"

#include "base/text.h"

bool checked_append(char* buffer, int capacity, const char* text) {
    return capacity > 1 && text_append_bounded(buffer, static_cast<unsigned>(capacity - 1), text);
}
