// The read-ahead of the platforms that read no stamps ahead: DOS runs on one processor, and
// a Windows search asks the file system when it is made.
#include "platform/read_ahead.h"

void foresee_lookup(const char*) {}

void foresee_done() {}
