// The flags count their options; nothing reads the counts beyond non-zero.
#include "base/flags.h"

unsigned short flag_d;
unsigned short flag_i;
unsigned short flag_n;
unsigned short flag_s;

void reset_flags() { flag_d = flag_i = flag_n = flag_s = 0; }
