// Lists are known by their heads; the target list also keeps its tail so that appending
// stays cheap for large makefiles. Every order is still creation order.
#include "rules/records.h"

#include "driver/output.h"
#include "driver/text.h"
#include "platform/heap.h"

TargetEntry* target_list;
TargetEntry* target_tail;
MacroEntry* macro_list;

namespace {

const char empty_body[] = "";

}  // namespace

void out_of_memory() {
    halt("Halting - Out of memory,  makefile too large\n");
}

void* checked_alloc(unsigned size) {
    void* block = heap_alloc(size);
    if (!block) out_of_memory();
    return block;
}

char* save_string(const char* text) {
    unsigned n = text_length(text) + 1;
    char* copy = static_cast<char*>(checked_alloc(n));
    for (unsigned i = 0; i < n; ++i) copy[i] = text[i];
    return copy;
}

MacroEntry* find_macro(const char* name) {
    MacroEntry** link = &macro_list;
    for (; *link; link = &(*link)->next)
        if (text_equal((*link)->name, name)) return *link;
    MacroEntry* entry = static_cast<MacroEntry*>(checked_alloc(sizeof(MacroEntry)));
    entry->name = name;
    entry->body = empty_body;
    entry->next = nullptr;
    *link = entry;
    return entry;
}

TargetEntry* add_target(char* name) {
    text_upper(name);
    TargetEntry* entry = static_cast<TargetEntry*>(checked_alloc(sizeof(TargetEntry)));
    entry->name = name;
    entry->date = 0;
    entry->time = 0;
    entry->active = 0;
    entry->dependents = nullptr;
    entry->commands = nullptr;
    entry->next = nullptr;
    if (target_tail)
        target_tail->next = entry;
    else
        target_list = entry;
    target_tail = entry;
    return entry;
}

DependentNode* add_dependent(TargetEntry* entry, const char* name) {
    DependentNode** link = &entry->dependents;
    for (; *link; link = &(*link)->next)
        if (text_equal((*link)->name, name)) return nullptr;
    DependentNode* node = static_cast<DependentNode*>(checked_alloc(sizeof(DependentNode)));
    node->name = name;
    node->next = nullptr;
    *link = node;
    // Every target of one rule line shares the line's lists: the entries after this one
    // are the other targets of the line.
    for (TargetEntry* e = entry->next; e; e = e->next) e->dependents = entry->dependents;
    return node;
}

void add_command(TargetEntry* entry, const char* text) {
    CommandNode** link = &entry->commands;
    while (*link) link = &(*link)->next;
    CommandNode* node = static_cast<CommandNode*>(checked_alloc(sizeof(CommandNode)));
    node->text = text;
    node->next = nullptr;
    *link = node;
    for (TargetEntry* e = entry->next; e; e = e->next) e->commands = entry->commands;
}
