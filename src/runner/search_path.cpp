// The parts point into one heap copy of the PATH body, split in place at every separator
// of its form (";" as DOS writes it). An empty last part is dropped; an empty part
// elsewhere searches the current directory again.
#include "runner/search_path.h"

#include "base/text.h"
#include "platform/heap.h"
#include "platform/programs.h"
#include "rules/records.h"

namespace {

const int INITIAL_ENTRIES = 10;
const char* initial_table[INITIAL_ENTRIES];

}  // namespace

const char** search_path_table = initial_table;
char search_path_separator = '\\';

void reset_search_path() {
    for (int i = 0; i < INITIAL_ENTRIES; ++i) initial_table[i] = nullptr;
    search_path_table = initial_table;
    search_path_separator = '\\';
}

void build_search_path(int first) {
    const char* body = find_macro("PATH")->body;
    PathForm form = path_form(body);
    search_path_separator = form.after_folder;
    unsigned length = text_length(body);
    char* copy = static_cast<char*>(heap_alloc(length + 1));
    if (!copy) {
        search_path_table[first] = nullptr;
        return;
    }
    int parts = 1;
    for (unsigned i = 0; i <= length; ++i) {
        copy[i] = body[i];
        if (body[i] == form.between_folders) ++parts;
    }
    if (first + parts + 1 > INITIAL_ENTRIES) {
        auto grown = static_cast<const char**>(
            heap_alloc(static_cast<unsigned>((first + parts + 1) * sizeof(const char*))));
        if (!grown) {
            search_path_table[first] = nullptr;
            return;
        }
        for (int i = 0; i < first; ++i) grown[i] = search_path_table[i];
        search_path_table = grown;
    }
    int entry = first;
    search_path_table[entry] = copy;
    for (char* p = copy; *p; ++p) {
        if (*p == form.between_folders) {
            *p = '\0';
            search_path_table[++entry] = p + 1;
        }
    }
    if (*search_path_table[entry]) ++entry;
    search_path_table[entry] = nullptr;
}
