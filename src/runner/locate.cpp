// A word without an extension is completed by the first .EXE, .COM or .BAT entry of its
// name (and .CMD where the platform has such scripts), in the order the directory lookup
// yields them; a batch file goes to the command processor. Where the system has programs
// without an extension (Linux), the word itself is tried next in the same directory.
// Directories are tried strictly in table order and the first with a match decides.
#include "runner/locate.h"

#include "base/lookup.h"
#include "base/names.h"
#include "base/output.h"
#include "base/text.h"
#include "platform/programs.h"
#include "runner/search_path.h"

namespace {

const char* const builtin_commands[] = {
    "backup",  "break", "chdir", "cd",   "chkdsk", "cls",   "comp",   "copy",  "ctty",  "date", "del",
    "erase",   "dir",   "echo",  "for",  "if",     "mkdir", "md",     "pause", "print", "ren",  "rename",
    "restore", "rmdir", "rd",    "time", "type",   "ver",   "verify", "sort",  "more",  "vol",  nullptr,
};

bool is_builtin(const char* base) {
    for (int i = 0; builtin_commands[i]; ++i)
        if (text_equal(base, builtin_commands[i])) return true;
    return false;
}

// PROGRAM_FILE for a program extension (.EXE, .COM), FOR_PROCESSOR for a batch file (.BAT,
// and .CMD where the platform has it), NOT_LOCATED for anything else; letter case does not
// matter.
Located kind_of(const char* name) {
    char ext[5];
    if (!text_copy_bounded(ext, sizeof ext, extension_of(name))) return NOT_LOCATED;
    text_upper(ext);
    if (text_equal(ext, ".EXE") || text_equal(ext, ".COM")) return PROGRAM_FILE;
    if (text_equal(ext, ".BAT") || (CMD_SCRIPTS && text_equal(ext, ".CMD"))) return FOR_PROCESSOR;
    return NOT_LOCATED;
}

// A word written with its extension: programs start directly; a batch file, or a file that
// is no program image, is left to the command processor rather than loaded as a program.
Located kind_of_written(const char* word) {
    Located kind = kind_of(word);
    return kind == NOT_LOCATED ? FOR_PROCESSOR : kind;
}

void set_path(char* path, const char* first, const char* second) {
    path[0] = '\0';
    if (!text_append_bounded(path, PATH_SIZE, first) || !text_append_bounded(path, PATH_SIZE, second))
        command_line_too_long();
}

// The first program or batch file among the matches of candidate + ".???"; its found name
// is left in record. Returns its kind, or NOT_LOCATED when there is none.
Located first_program(const char* candidate, FindRecord& record) {
    char pattern[PATH_SIZE];
    set_path(pattern, candidate, ".???");
    for (bool more = find_first(&record, pattern); more; more = find_next(&record)) {
        Located kind = kind_of(record.name);
        if (kind != NOT_LOCATED) return kind;
    }
    return NOT_LOCATED;
}

Located locate_with_directory(const char* word, bool has_extension, char* path) {
    set_path(path, word, "");
    if (has_extension) return kind_of_written(word);
    FindRecord record;
    Located kind = first_program(word, record);
    if (kind == NOT_LOCATED) return is_extensionless_program(word) ? PROGRAM_FILE : NOT_LOCATED;
    // The found extension, which kind_of took as one of four letters at most, in lower case.
    char ext[5];
    text_copy_bounded(ext, sizeof ext, extension_of(record.name));
    for (char* p = ext; *p; ++p) *p = lower_letter(*p);
    set_path(path, word, ext);
    return kind;
}

// The prefix of a search path entry (its text, and the table's separator unless it is empty
// or ends with that or a "\") and the candidate, the prefix followed by word. False when the
// candidate, with the ".???" of a search for a word without extension, does not fit a path:
// a directory whose name leaves no room for the word can hold no program of that name.
bool candidate_under(const char* entry, const char* word, bool has_extension, char* prefix, char* candidate) {
    prefix[0] = candidate[0] = '\0';
    if (!text_append_bounded(prefix, PATH_SIZE, entry)) return false;
    unsigned n = text_length(prefix);
    const char separator[2] = {search_path_separator, '\0'};
    if (n && prefix[n - 1] != '\\' && prefix[n - 1] != search_path_separator &&
        !text_append_bounded(prefix, PATH_SIZE, separator))
        return false;
    if (!text_append_bounded(candidate, PATH_SIZE, prefix) ||
        !text_append_bounded(candidate, PATH_SIZE, word))
        return false;
    return has_extension || text_length(candidate) + 4 < PATH_SIZE;
}

Located locate_on_search_path(const char* word, bool has_extension, char* path) {
    for (int i = 0; search_path_table[i]; ++i) {
        char prefix[PATH_SIZE], candidate[PATH_SIZE];
        if (!candidate_under(search_path_table[i], word, has_extension, prefix, candidate)) continue;
        FindRecord record;
        Located kind = NOT_LOCATED;
        if (!has_extension)
            kind = first_program(candidate, record);
        else if (find_first(&record, candidate))
            kind = kind_of_written(record.name);
        if (kind != NOT_LOCATED) {
            set_path(path, prefix, record.name);
            return kind;
        }
        // An extensionless program keeps the word's spelling, which finds the file the launch starts.
        if (!has_extension && is_extensionless_program(candidate)) {
            set_path(path, candidate, "");
            return PROGRAM_FILE;
        }
    }
    return NOT_LOCATED;
}

}  // namespace

Located locate_command(const char* word, char* path) {
    // The base name runs from the last component's start to its first ".", so a word such
    // as ..\tools\cc keeps its directory part and is completed like any other.
    const char* base_start = word + last_component_at(word);
    bool has_directory = base_start != word;
    bool has_extension = *extension_of(base_start);
    char base[NAME_SIZE];
    unsigned length = 0;
    for (const char* p = base_start; *p && *p != '.' && length < sizeof base - 1; ++p)
        base[length++] = lower_letter(*p);
    base[length] = '\0';
    if (is_builtin(base)) return FOR_PROCESSOR;
    Located result = has_directory ? locate_with_directory(word, has_extension, path)
                                   : locate_on_search_path(word, has_extension, path);
    if (result != NOT_LOCATED || !*word) return result;
    say(HANDLE_OUT, "\n%s\n", word);
    halt("Halting - cannot locate the command\n");
}

void command_line_too_long() { halt("Halting - The command line is too long\n"); }
