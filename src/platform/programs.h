// How the system names its programs and writes its PATH, where it differs from DOS. A
// platform whose limits say it has no programs of its own naming (EXTENSIONLESS_PROGRAMS 0) gets
// DOS's answers here, which the compiler folds away.
#pragma once
#include "platform/traits.h"

// The separators of a PATH value: between two of its folders, and between a folder and a
// name joined to it.
struct PathForm {
    char between_folders;
    char after_folder;
};

#if EXTENSIONLESS_PROGRAMS
// The form the PATH value is written in: DOS's (";" and "\"), or the system's own where it
// has another (Linux: ":" and "/").
PathForm path_form(const char* value);

// Whether path, a name without an extension, names a program that the system starts by
// that name: on Linux an executable regular file whose name names no device.
bool is_extensionless_program(const char* path);
#else
inline PathForm path_form(const char*) { return PathForm{';', '\\'}; }

inline bool is_extensionless_program(const char*) { return false; }
#endif
