// Windows reads no stamps ahead: each search asks the file system when it is made.
#include "platform/read_ahead.h"

void foresee_lookup(const char*) {}

void foresee_done() {}
