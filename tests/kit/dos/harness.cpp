// The test harness: runs one case of the emulator tests. Its tail names the case (KEY);
// \CTL\KEY.TXT holds the program path, the command tail and the environment strings, one
// a line. The program runs with exactly that environment, its standard output and error
// redirected to \OUT\KEY.OUT and \OUT\KEY.ERR; the launch status goes to \OUT\KEY.XIT.
#include "kit/common/control.h"
#include "os/dos/dos.h"
#include "os/dos/exec.h"
#include "os/dos/start.h"

namespace {

enum { KEY_SIZE = 9, PATH_SIZE = 32, CONTROL_SIZE = 16384, BLOCK_SIZE = 16384 };

char control[CONTROL_SIZE + 1];
alignas(16) char environment[BLOCK_SIZE + 3];

void case_path(char* path, const char* folder, const char* key, const char* extension) {
    path[0] = '\0';
    append_text(path, folder);
    append_text(path, key);
    append_text(path, extension);
}

// AX after the call, or FFFFh when DOS refused it.
uint16_t dos_result(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx) {
    DosRegs regs{ax, bx, cx, near_offset(dx), 0, 0};
    return dos_call(regs) ? 0xffff : regs.ax;
}

uint16_t create_file(const char* path) { return dos_result(0x3c00, 0, 0, path); }
uint16_t duplicate(uint16_t handle) { return dos_result(0x4500, handle, 0, nullptr); }
void force_duplicate(uint16_t from, uint16_t to) { dos_result(0x4600, from, to, nullptr); }
void close_file(uint16_t handle) { dos_result(0x3e00, handle, 0, nullptr); }

void write_status(const char* path, int status) {
    char digits[8];
    char text[10];
    unsigned n = 0, count = 0;
    unsigned value = static_cast<unsigned>(status < 0 ? -status : status);
    if (status < 0) text[n++] = '-';
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) text[n++] = digits[--count];
    uint16_t handle = create_file(path);
    dos_result(0x4000, handle, static_cast<uint16_t>(n), text);
    close_file(handle);
}

// The environment block of the remaining lines, as the segment EXEC takes.
uint16_t build_environment(char* cursor) {
    environment_block(cursor, environment);
    return static_cast<uint16_t>(data_segment() + (near_offset(environment) >> 4));
}

}  // namespace

extern "C" int program_main() {
    char key[KEY_SIZE];
    unsigned start = 0x81, n = 0;
    while (psp_byte(static_cast<uint16_t>(start)) == ' ') ++start;
    for (; n < KEY_SIZE - 1; ++n) {
        char c = static_cast<char>(psp_byte(static_cast<uint16_t>(start + n)));
        if (c == '\r' || c == ' ') break;
        key[n] = c;
    }
    key[n] = '\0';

    char path[PATH_SIZE];
    case_path(path, "\\CTL\\", key, ".TXT");
    if (!read_control(path, control, CONTROL_SIZE)) return 1;
    char* cursor = control;
    const char* program = next_line(cursor);
    const char* tail = next_line(cursor);
    uint16_t block = build_environment(cursor);

    case_path(path, "\\OUT\\", key, ".OUT");
    uint16_t out = create_file(path);
    case_path(path, "\\OUT\\", key, ".ERR");
    uint16_t err = create_file(path);
    if (out == 0xffff || err == 0xffff) return 1;
    uint16_t saved_out = duplicate(1), saved_err = duplicate(2);
    force_duplicate(out, 1);
    force_duplicate(err, 2);
    close_file(out);
    close_file(err);
    int status = exec_program(program, tail, block);
    force_duplicate(saved_out, 1);
    force_duplicate(saved_err, 2);
    close_file(saved_out);
    close_file(saved_err);

    case_path(path, "\\OUT\\", key, ".XIT");
    write_status(path, status);
    return 0;
}
