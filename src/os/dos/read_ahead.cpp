// DOS runs one program at a time on one processor: there is nothing to read ahead with.
#include "platform/read_ahead.h"

void foresee_lookup(const char*) {}

void foresee_done() {}
