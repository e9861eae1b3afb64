// Command location: decides whether a command word goes to the command processor or which
// program file starts it, searching the current directory and then the PATH directories.
#pragma once
#include "base/text.h"
#include "platform/traits.h"

// A program path as long as the platform allows; DOS's 79 characters.
enum { PATH_SIZE = PROGRAM_PATH_SIZE };

// How a command word is started; the values are the answers the engine and the runner pass on.
enum Located {
    NOT_LOCATED = 0,    // an empty word, or (inside the search) no program file found yet
    PROGRAM_FILE = 1,   // a program image (.EXE, .COM, or an extensionless program), started directly
    FOR_PROCESSOR = 2,  // a built-in name, a batch file or another file: the processor runs it
};

// Locates word, leaving the program's or batch file's path in path (PATH_SIZE bytes); a
// built-in name leaves path alone. A word that cannot be located ends the run.
Located locate_command(const char* word, char* path);

// Halts: a word, a path or a tail does not fit its buffer, wherever a command is taken apart.
[[noreturn]] void command_line_too_long();
