// Find first and find next (INT 21h, 4Eh and 4Fh) through one transfer area, the PSP's own
// that DOS sets at the start (reached through CS), so that it is set (1Ah) only after a
// started program changed it: each search copies its result, the state for find next included, into the caller's
// record, and a find next copies the record back first, so searches in different records
// never disturb each other. Attribute 0: ordinary files only. A plain name the makefile
// foresaw may be answered by a pass over its folder instead (folder_pass.h).
#include "platform/lookup.h"

#include "base/names.h"
#include "os/dos/dos.h"
#include "os/dos/folder_pass.h"

static_assert(sizeof(FindRecord) == 43, "a FindRecord must be exactly the DOS transfer area");

namespace {

// DOSBox's driver for mounted FAT images reports a name without an extension with a dot
// after it ("T3."), which DOS does not; the dot is dropped, or a dependent made under its
// found name would no longer match its target.
FindResult found(FindRecord* record) {
    unsigned n = 0;
    while (record->name[n]) ++n;
    if (n && record->name[n - 1] == '.') record->name[n - 1] = '\0';
    return FIND_MATCH;
}

// Runs find first or next on the transfer area; a match is copied to record.
FindResult search(FindRecord* record, DosRegs regs) {
    set_transfer_area();
    if (dos_call(regs)) return FIND_NONE;
    psp_read(PSP_TRANSFER_AREA, record, sizeof *record);
    return found(record);
}

}  // namespace

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    // DOS answers a device name, in any folder, with the device's own entry.
    if (names_a_device(pattern)) return FIND_NONE;
    FindResult passed;
    if (passed_answer(record, pattern, &passed)) return passed;
    return search(record, DosRegs{0x4e00, 0, 0, near_offset(pattern), 0, 0});
}

FindResult find_next_entry(FindRecord* record) {
    if (answered_by_pass(record)) return FIND_NONE;
    psp_write(PSP_TRANSFER_AREA, record, sizeof *record);
    return search(record, DosRegs{0x4f00, 0, 0, 0, 0, 0});
}

// DOS names are 8.3 and always fit the record.
const char* find_refused_name() { return ""; }
