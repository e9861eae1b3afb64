/*
 * Declares the greeting call, whose name must be a NUL-terminated string.
 */
#ifndef GREET_H
#define GREET_H

void greet(const char* name);

#endif
