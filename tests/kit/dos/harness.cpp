// The test harness: runs one case of the emulator tests. Its tail names the case (KEY) and
// may give the paragraphs of memory the program gets ("KEY 3058"; all there is without);
// \CTL\KEY.TXT holds the program path, the command tail and the environment strings, one
// a line. The program runs with exactly that environment, its standard output and error
// redirected to \OUT\KEY.OUT and \OUT\KEY.ERR; the launch status goes to \OUT\KEY.XIT,
// and the run's cost (timer counts and BIOS disk reads, kit/dos/meter.h) to \OUT\KEY.CST.
#include "kit/common/control.h"
#include "kit/dos/meter.h"
#include "os/dos/dos.h"
#include "os/dos/exec.h"
#include "os/dos/start.h"

namespace {

// The environment is built in place, over the control text it comes from: DOS's largest
// block (32 KB) fits, with the two lines before it.
enum { KEY_SIZE = 9, PATH_SIZE = 32, PROGRAM_SIZE = 80, TAIL_SIZE = 128, BLOCK_SIZE = 32768 };
enum { CONTROL_SIZE = BLOCK_SIZE + PROGRAM_SIZE + TAIL_SIZE };
// Paragraphs that hold the largest environment the harness builds, with the program path
// EXEC puts after it.
enum : uint16_t { ENVIRONMENT_PARAGRAPHS = (BLOCK_SIZE + 128) / 16 };

alignas(16) char control[CONTROL_SIZE + 3];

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

// Appends the decimal digits of value at text[n]; the new length.
unsigned put_number(char* text, unsigned n, uint32_t value) {
    char digits[10];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) text[n++] = digits[--count];
    return n;
}

void write_text(const char* path, const char* text, unsigned length) {
    uint16_t handle = create_file(path);
    dos_result(0x4000, handle, static_cast<uint16_t>(length), text);
    close_file(handle);
}

void write_status(const char* path, int status) {
    char text[12];
    unsigned n = 0;
    if (status < 0) text[n++] = '-';
    n = put_number(text, n, static_cast<uint32_t>(status < 0 ? -status : status));
    write_text(path, text, n);
}

void write_cost(const char* path, RunCost cost) {
    char text[24];
    unsigned n = put_number(text, 0, cost.timer_counts);
    text[n++] = ' ';
    write_text(path, text, put_number(text, n, cost.disk_reads));
}

// A memory block call that takes the block's segment in ES: resize (4Ah) or free (49h);
// true when DOS agreed.
bool block_call(uint16_t ax, uint16_t segment, uint16_t paragraphs) {
    bool refused;
    asm volatile("movw %%dx, %%es\n\tint $0x21\n\tmovw %%ds, %%dx\n\tmovw %%dx, %%es"
                 : "=@ccc"(refused), "+a"(ax), "+b"(paragraphs), "+d"(segment)
                 :
                 : "memory");
    return !refused;
}

// The segment of the largest free block, allocated whole; FFFFh when none is left.
uint16_t allocate_largest() {
    DosRegs largest{0x4800, 0xffff, 0, 0, 0, 0};
    dos_call(largest);  // refused: BX holds the size of the largest free block
    return largest.bx ? dos_result(0x4800, largest.bx, 0, nullptr) : 0xffff;
}

bool cut(uint16_t segment, uint16_t paragraphs) {
    return segment != 0xffff && block_call(0x4a00, segment, paragraphs);
}

// Leaves exactly paragraphs of free memory where EXEC puts the next program: DOS places the
// copy of the environment in the first free block that holds it, then gives the program
// the largest. The harness keeps only its own block and, from the largest free block each
// time, takes a block for the environment, a plug of one paragraph, a block of paragraphs
// and all that is left; it frees the first and the third. Only allocating the largest
// block keeps each piece next to the one before, clear of the smaller free blocks below
// the harness. False when there is not that much memory, or when paragraphs would not make
// the largest free block.
bool leave_memory(uint16_t paragraphs) {
    if (paragraphs <= ENVIRONMENT_PARAGRAPHS || !keep_own_memory()) return false;
    uint16_t hole = allocate_largest();
    if (!cut(hole, ENVIRONMENT_PARAGRAPHS) || !cut(allocate_largest(), 1)) return false;
    uint16_t program = allocate_largest();
    if (!cut(program, paragraphs)) return false;
    allocate_largest();  // all that is left, if anything is
    return block_call(0x4900, hole, 0) && block_call(0x4900, program, 0);
}

// The number in the tail from offset on, after blanks; 0 when none is there.
uint16_t number_at(unsigned offset) {
    uint16_t value = 0;
    while (psp_byte(static_cast<uint16_t>(offset)) == ' ') ++offset;
    for (char c; (c = static_cast<char>(psp_byte(static_cast<uint16_t>(offset)))) >= '0' && c <= '9';
         ++offset)
        value = static_cast<uint16_t>(value * 10 + (c - '0'));
    return value;
}

// The environment block of the remaining lines, as the segment EXEC takes, built from the
// start of the control text on: it never overtakes the lines it is copied from.
uint16_t build_environment(char* cursor) {
    environment_block(cursor, control);
    return static_cast<uint16_t>(data_segment() + (near_offset(control) >> 4));
}

// Copies a line that the environment will overwrite; false when it does not fit.
bool keep_line(char* dest, unsigned size, const char* line) {
    unsigned n = 0;
    for (; line[n]; ++n)
        if (n + 1 == size) return false;
    for (unsigned i = 0; i <= n; ++i) dest[i] = line[i];
    return true;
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
    uint16_t memory = number_at(start + n);

    char path[PATH_SIZE];
    case_path(path, "\\CTL\\", key, ".TXT");
    if (!read_control(path, control, CONTROL_SIZE) || (memory && !leave_memory(memory))) return 1;
    char* cursor = control;
    char program[PROGRAM_SIZE], tail[TAIL_SIZE];
    if (!keep_line(program, sizeof program, next_line(cursor)) ||
        !keep_line(tail, sizeof tail, next_line(cursor)))
        return 1;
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
    meter_start();
    int status = exec_program(program, tail, block);
    RunCost cost = meter_stop();
    force_duplicate(saved_out, 1);
    force_duplicate(saved_err, 2);
    close_file(saved_out);
    close_file(saved_err);

    case_path(path, "\\OUT\\", key, ".XIT");
    write_status(path, status);
    case_path(path, "\\OUT\\", key, ".CST");
    write_cost(path, cost);
    return 0;
}
