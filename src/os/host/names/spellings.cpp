// A spelling's number holds one bit a letter, the first letter's highest: set for lower case.
#include "os/host/names/spellings.h"

#include <string.h>

#include <string>
#include <unordered_map>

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
    return letters >= 64 ? UINT64_MAX : (uint64_t{1} << letters) - 1;
}

uint64_t spelling_number(const char* name, size_t length) {
    uint64_t number = 0;
    for (size_t i = 0; i < length; ++i)
        if (is_letter(name[i])) number = number << 1 | (name[i] == lower_letter(name[i]));
    return number;
}

void spell(const char* name, size_t length, uint64_t number, char* out) {
    unsigned bit = letters_in(name, length);
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        if (is_letter(c)) c = (number >> --bit) & 1 ? lower_letter(c) : upper_letter(c);
        out[i] = c;
    }
}

namespace {

// The makefile's spellings of names, kept for the run until the first question, and from
// then on in their index by the key of spelling_key.
std::vector<const char*> written;
std::unordered_multimap<std::string, const char*>* by_key;

// A spelling with a-z upper-cased and every "\\" read as "/".
std::string spelling_key(const char* spelling) {
    std::string key = spelling;
    for (char& c : key) c = c == '\\' ? '/' : upper_letter(c);
    return key;
}

}  // namespace

void note_written_spelling(const char* pattern) {
    if (by_key)
        by_key->emplace(spelling_key(pattern), pattern);
    else
        written.push_back(pattern);
}

std::vector<const char*> written_spellings(const char* pattern) {
    std::vector<const char*> found;
    if (!by_key) {
        by_key = new std::unordered_multimap<std::string, const char*>;
        for (const char* spelling : written) by_key->emplace(spelling_key(spelling), spelling);
        std::vector<const char*>().swap(written);
    }
    auto range = by_key->equal_range(spelling_key(pattern));
    for (auto i = range.first; i != range.second; ++i)
        if (strcmp(i->second, pattern) != 0) found.push_back(i->second);
    return found;
}
