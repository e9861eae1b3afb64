// The program fixture: prints "[TAIL]" and exits with the code of its setting. A setting
// that ends in " fcb" also prints the two FCBs EXEC filled from the tail, as drive number,
// name and extension, which is what a program reading its arguments through FCBs sees:
// "FCB1 <0 A       C  >", every byte as it stands (a name DOS left unfilled shows NULs).
#include "kit/dos/fixture.h"
#include "os/dos/dos.h"
#include "os/dos/start.h"
#include "platform/console.h"

namespace {

void print_fcb(const char* label, uint16_t offset) {
    char line[] = "FCB? <d NNNNNNNN EEE>\r\n";
    line[3] = label[0];
    line[6] = static_cast<char>('0' + psp_byte(offset));
    for (int i = 0; i < 8; ++i)
        line[8 + i] = static_cast<char>(psp_byte(static_cast<uint16_t>(offset + 1 + i)));
    for (int i = 0; i < 3; ++i)
        line[17 + i] = static_cast<char>(psp_byte(static_cast<uint16_t>(offset + 9 + i)));
    write_handle(HANDLE_OUT, line, sizeof line - 1);
}

}  // namespace

extern "C" int program_main() {
    char tail[128];
    fixture_tail(tail);
    print("[");
    print(tail);
    print("]\r\n");
    if (setting_ends_with(" fcb")) {
        print_fcb("1", 0x5c);
        print_fcb("2", 0x6c);
    }
    return static_cast<int>(fixture_code());
}
