// The DOS date and time words of a Windows file time, with the host's packing rule.
#pragma once
#include <stdint.h>
#include <windows.h>

// Packs time (UTC, as file systems record it) into the DOS words, clamped to 1980-2107:
// earlier times give 1980-01-01 00:00:00, later ones 2107-12-31 23:59:58.
void pack_file_time(const FILETIME& time, uint16_t* date, uint16_t* clock);
