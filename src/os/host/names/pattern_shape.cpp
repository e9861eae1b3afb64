// One table lookup a byte sorts it into the few kinds the pass acts on, so that the bytes of
// an ordinary name cost a load and a test each.
#include "os/host/names/names.h"

#include <stdint.h>

#include "base/names.h"

namespace {

enum Kind : uint8_t { ORDINARY, END, SEPARATOR, WILDCARD };

struct KindTable {
    Kind kinds[256];
    constexpr KindTable() : kinds() {
        kinds[0] = END;
        kinds[static_cast<unsigned char>('\\')] = kinds[static_cast<unsigned char>('/')] = SEPARATOR;
        kinds[static_cast<unsigned char>('*')] = kinds[static_cast<unsigned char>('?')] = WILDCARD;
    }
};
constexpr KindTable table;

// Whether c may end the stem of a device name: "." and ":" end it, blanks may trail it.
bool ends_stem(char c) { return c == '.' || c == ':' || c == ' '; }

// Whether name, count bytes, may be a device name: only then is it asked in full. Device
// stems are three or four bytes and begin with one of the letters of CON, PRN, AUX, NUL,
// COMn and LPTn; a longer name is one only if its fourth or fifth byte ends the stem.
bool may_be_device(const char* name, uint32_t count) {
    if (count < 3) return false;
    unsigned char first = static_cast<unsigned char>(name[0] & 0xDF);
    if (first != 'C' && first != 'P' && first != 'A' && first != 'N' && first != 'L') return false;
    return count <= 4 || ends_stem(name[3]) || ends_stem(name[4]);
}

}  // namespace

PatternShape shape_of(const char* pattern) {
    // A drive holds no separator or wildcard, so the pass may start at the pattern's start.
    uint32_t last_at = drive_length(pattern);
    bool wildcard = false;
    uint32_t i = 0;
    for (;; ++i) {
        Kind kind = table.kinds[static_cast<unsigned char>(pattern[i])];
        if (kind == ORDINARY) continue;
        if (kind == END) break;
        if (kind == SEPARATOR) {
            last_at = i + 1;
            wildcard = false;
        } else {
            wildcard = true;
        }
    }
    PatternShape shape;
    shape.length = i;
    shape.last_at = last_at;
    const char* last = pattern + last_at;
    shape.literal = !wildcard && *last && *last != '.';
    shape.device = may_be_device(last, i - last_at) && device_component(last);
    return shape;
}
