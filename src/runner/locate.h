// Command location: decides whether a command word goes to the command processor or which
// program file starts it, searching the current directory and then the PATH directories.
#pragma once

enum { PATH_SIZE = 80 };

// Returns 0 for an empty word, 1 with the program's path in path (PATH_SIZE bytes), or 2
// when the line goes to the command processor (a built-in name, or a batch file, whose
// path is then in path). A word that cannot be located ends the run.
int locate_command(const char* word, char* path);
