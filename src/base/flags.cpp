#include "base/flags.h"

unsigned short flag_d;
unsigned short flag_i;
unsigned short flag_n;
unsigned short flag_s;
