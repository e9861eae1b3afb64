/*
 * Formats the caller's name into one greeting line on standard output.
 */
#include <stdio.h>

#include "greet.h"

void greet(const char *name) { printf("Hello, %s, from a program VEXIL built.\n", name); }
