// Find first and find next (INT 21h, 4Eh and 4Fh) with the caller's record as the disk
// transfer area (1Ah), set anew by every call so searches in different records never
// disturb each other. Attribute 0: ordinary files only.
#include "platform/lookup.h"

#include "dos.h"

static_assert(sizeof(FindRecord) == 43, "a FindRecord must be exactly the DOS transfer area");

namespace {

void set_transfer_area(FindRecord* record) {
    DosRegs regs{0x1a00, 0, 0, near_offset(record), 0, 0};
    dos_call(regs);
}

// DOSBox's driver for mounted FAT images reports a name without an extension with a dot
// after it ("T3."), which DOS does not; the dot is dropped, or a dependent made under its
// found name would no longer match its target.
FindResult found(FindRecord* record) {
    unsigned n = 0;
    while (record->name[n]) ++n;
    if (n && record->name[n - 1] == '.') record->name[n - 1] = '\0';
    return FIND_MATCH;
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    set_transfer_area(record);
    DosRegs regs{0x4e00, 0, 0, near_offset(pattern), 0, 0};
    return dos_call(regs) ? FIND_NONE : found(record);
}

FindResult find_next_entry(FindRecord* record) {
    set_transfer_area(record);
    DosRegs regs{0x4f00, 0, 0, 0, 0, 0};
    return dos_call(regs) ? FIND_NONE : found(record);
}

// DOS names are 8.3 and always fit the record.
const char* find_refused_name() { return ""; }
