// The option flags: raised once per occurrence of -d, -i, -n, -s; readers test non-zero only.
#pragma once

extern unsigned short flag_d;
extern unsigned short flag_i;
extern unsigned short flag_n;
extern unsigned short flag_s;

// Lowers every flag, as at program start.
void reset_flags();
