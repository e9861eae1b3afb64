// The cost of one run, for the benchmark: the time it took, in counts of the system timer
// (1,193,182 a second, counted from the BIOS tick count and the timer's own counter), and
// the BIOS disk reads (INT 13h, AH=02h) made meanwhile, by DOS and by the program. At
// DOSBox's cycles=fixed N with core=normal, one emulated millisecond is N instructions, so
// the time is the run's instructions, DOS's own included.
#pragma once
#include <stdint.h>

struct RunCost {
    uint32_t timer_counts;
    uint32_t disk_reads;
};

// Sets the timer to count down once a tick (mode 2, as often as the BIOS's mode 3) from
// now, and hooks INT 13h to count its reads.
void meter_start();

// Takes the cost since meter_start, puts the timer and INT 13h back as the BIOS had them.
RunCost meter_stop();
