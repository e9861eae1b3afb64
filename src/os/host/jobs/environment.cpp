// The environment service reads the strings afresh at every call, in the table's own order,
// and keeps no copy; strings without "=" are passed on too (the import skips them). The
// recorded table is fixed for the run, so its length is counted once and a string is
// reached without a walk; the live environ may change between calls and is walked.
#include "platform/environment.h"

#include <string.h>
#include <unistd.h>

#include "os/host/jobs/jobs.h"

namespace {

char** recorded;
int recorded_count;

const char* string_at(int index) {
    if (index < 0) return nullptr;
    if (recorded) return index < recorded_count ? recorded[index] : nullptr;
    if (!environ) return nullptr;
    for (int i = 0; i < index; ++i)
        if (!environ[i]) return nullptr;
    return environ[index];
}

}  // namespace

void record_environment(char** env) {
    recorded = env;
    recorded_count = 0;
    while (env && env[recorded_count]) ++recorded_count;
}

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
