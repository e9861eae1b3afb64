// The environment service reads the table afresh at every call, in its own order, and keeps
// no copy; strings without "=" are passed on too (the import skips them).
#include "platform/environment.h"

#include <string.h>
#include <unistd.h>

#include "host_environment.h"

namespace {

char** recorded;

const char* string_at(int index) {
    char** env = host_environment();
    if (!env || index < 0) return nullptr;
    for (int i = 0; i < index; ++i)
        if (!env[i]) return nullptr;
    return env[index];
}

}  // namespace

void record_environment(char** env) { recorded = env; }

char** host_environment() { return recorded ? recorded : environ; }

int env_string_length(int index) {
    const char* text = string_at(index);
    return text ? static_cast<int>(strlen(text)) : -1;
}

void env_string_copy(int index, char* dest) {
    const char* text = string_at(index);
    if (!text) {
        dest[0] = '\0';
        return;
    }
    memcpy(dest, text, strlen(text) + 1);
}
