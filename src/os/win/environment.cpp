// The environment from GetEnvironmentStringsA: NUL-terminated NAME=value strings ending with
// an empty one, taken once and kept. Windows compares variable names without regard to
// case and writes some in mixed case (Path, ComSpec), so names are handed on upper-cased:
// the PATH and COMSPEC that VEXIL looks up are found however they were written. Strings
// that begin with "=" (the shell's current directory of each drive, "=C:=C:\WORK", and the
// like) are no variables: they are passed over, so they neither become one macro without a
// name nor show in the -d dump. Started programs inherit the environment as it stands.
#include "platform/environment.h"

#include <windows.h>

#include "base/text.h"

namespace {

const char* block;

// String index among the variables, or nullptr when index is past the last one.
const char* string_at(int index) {
    if (!block) block = GetEnvironmentStringsA();
    if (!block || index < 0) return nullptr;
    for (const char* p = block; *p; ++p) {
        if (*p != '=' && index-- == 0) return p;
        while (*p) ++p;
    }
    return nullptr;
}

}  // namespace

int env_string_length(int index) {
    const char* text = string_at(index);
    return text ? text_length(text) : -1;
}

void env_string_copy(int index, char* dest) {
    const char* text = string_at(index);
    int length = text ? text_length(text) : 0;
    bool in_name = true;
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '=') in_name = false;
        dest[i] = in_name ? upper_letter(c) : c;
    }
    dest[length] = '\0';
}
