// How the system names its programs and writes its PATH, where it differs from DOS.
#pragma once

// The separators of a PATH value: between two of its folders, and between a folder and a
// name joined to it.
struct PathForm {
    char between_folders;
    char after_folder;
};

// The form the PATH value is written in: DOS's (";" and "\"), or the system's own where it
// has another (Linux: ":" and "/").
PathForm path_form(const char* value);

// Whether path, a name without an extension, names a program that the system starts by
// that name: on Linux an executable regular file. DOS and Windows have none.
bool is_plain_program(const char* path);
