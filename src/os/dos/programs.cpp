// DOS writes PATH its own way and starts programs by their extensions alone.
#include "platform/programs.h"

PathForm path_form(const char*) { return PathForm{';', '\\'}; }

bool is_plain_program(const char*) { return false; }
