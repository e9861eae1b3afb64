// A spelling's number holds one bit a letter, the first letter's highest: set for lower case.
#include "os/host/spellings.h"

#include "base/text.h"

namespace {

unsigned letters_in(const char* name, size_t length) {
    unsigned letters = 0;
    for (size_t i = 0; i < length; ++i) letters += is_letter(name[i]);
    return letters;
}

}  // namespace

uint64_t other_spellings(const char* name, size_t length) {
    unsigned letters = letters_in(name, length);
    // Shifting a 64-bit value by 64 is undefined, hence the cap; "a1b" has two letters and gives
    // 3.
    return letters >= 64 ? UINT64_MAX : (uint64_t{1} << letters) - 1;
}

uint64_t spelling_number(const char* name, size_t length) {
    uint64_t number = 0;
    // Characters other than letters add no bit: "aB1c" builds 1, 10, 101 in binary, which is 5.
    for (size_t i = 0; i < length; ++i)
        if (is_letter(name[i])) number = number << 1 | (name[i] == lower_letter(name[i]));
    return number;
}

void spell(const char* name, size_t length, uint64_t number, char* out) {
    unsigned bit = letters_in(name, length);
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        // The count drops before each shift, so the last letter reads bit 0; number 5 turns "AB1C"
        // into "aB1c".
        if (is_letter(c)) c = (number >> --bit) & 1 ? lower_letter(c) : upper_letter(c);
        out[i] = c;
    }
}
