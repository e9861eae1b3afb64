// A repeated name keeps its first place in the macro list and takes the last value. A
// string without "=" is no variable and is skipped.
#include "rules/environment.h"

#include "platform/environment.h"
#include "platform/heap.h"
#include "rules/records.h"

bool import_environment() {
    for (int index = 0;; ++index) {
        int length = env_string_length(index);
        if (length < 0) return true;
        // One block holds both copies: the name ends where its "=" was.
        char* copy = static_cast<char*>(heap_alloc(static_cast<unsigned>(length) + 1));
        if (!copy) return false;
        env_string_copy(index, copy);
        char* equals = copy;
        while (*equals && *equals != '=') ++equals;
        if (!*equals) continue;
        *equals = '\0';
        find_macro(copy)->body = equals + 1;
    }
}
