// In the text block a line feed ends a line and byte 13 only ever marks a continuation.
// The block is sized from the open file and holds at most 65,535 bytes of text, the most a
// 16-bit length can describe.
#include "reader/loader.h"

#include "base/lookup.h"
#include "base/names.h"
#include "base/output.h"
#include "platform/files.h"
#include "platform/traits.h"

namespace {

enum Context { NORMAL, COMMENT, ESCAPE };

const unsigned long MAX_TEXT = 65535;
const char CTRL_Z = 26;
const unsigned READ_CHUNK = 0x8000;  // fits a 16-bit count

// Plain bytes are taken a block at a time where the compiler does a test over a whole
// block in a few wide steps (a loop without branches over TEXT_RUN_BYTES bytes): a block free
// of any byte with a meaning is passed over whole. Elsewhere they are taken one at a time.
const unsigned BLOCK = TEXT_RUN_BYTES ? TEXT_RUN_BYTES : 1;

bool special(char c) { return c == '\\' || c == '#' || c == '\r' || c == CTRL_Z; }

// 0xFF when c is one of the bytes sought, else 0.
unsigned char hit(char c, char sought) { return static_cast<unsigned char>(-(c == sought)); }

// Whether the block at in holds no byte with a meaning in the normal context.
bool ordinary_run(const char* in) {
    unsigned char any = 0;
    for (unsigned i = 0; i < BLOCK; ++i)
        any = static_cast<unsigned char>(any | hit(in[i], '\\') | hit(in[i], '#') | hit(in[i], '\r') |
                                         hit(in[i], CTRL_Z));
    return !any;
}

// Whether the block at in holds no byte that ends a comment.
bool comment_block(const char* in) {
    unsigned char any = 0;
    for (unsigned i = 0; i < BLOCK; ++i)
        any = static_cast<unsigned char>(any | hit(in[i], '\n') | hit(in[i], CTRL_Z));
    return !any;
}

struct Preprocessor {
    Context context;
    char* out;

    // Takes n bytes of the file, which may lie in the block at or after out; false when a
    // Ctrl-Z ended the text. Until the first byte is dropped the text stands where the
    // file was read, so ordinary bytes stay where they are.
    bool take(const char* in, unsigned n) {
        Context now = context;
        char* to = out;
        bool open = true;
        for (const char* end = in + n; in < end; ++in) {
            if (now == COMMENT) {
                // The body of a comment is passed over in one go.
                while (TEXT_RUN_BYTES && static_cast<unsigned>(end - in) >= BLOCK && comment_block(in))
                    in += BLOCK;
                while (in < end && *in != '\n' && *in != CTRL_Z) ++in;
                if (in == end) break;
            }
            if (now == NORMAL) {
                // Plain bytes are copied in one go, up to the next one with a meaning.
                while (TEXT_RUN_BYTES && static_cast<unsigned>(end - in) >= BLOCK && ordinary_run(in)) {
                    if (to != in)
                        for (unsigned i = 0; i < BLOCK; ++i) to[i] = in[i];
                    to += BLOCK;
                    in += BLOCK;
                }
                while (in < end && !special(*in)) *to++ = *in++;
                if (in == end) break;
            }
            char c = *in;
            if (c == CTRL_Z) {
                open = false;
                break;
            }
            switch (now) {
                case NORMAL:
                    if (c == '\\')
                        now = ESCAPE;
                    else if (c == '#')
                        now = COMMENT;
                    break;
                case COMMENT:
                    *to++ = c;  // the line feed that ends it
                    now = NORMAL;
                    break;
                case ESCAPE:
                    if (c == '\r') break;  // the backslash stays pending
                    if (c == '\\') {
                        *to++ = '\\';
                        break;
                    }
                    if (c == '\n') {
                        *to++ = static_cast<char>(CONTINUATION_MARK);
                    } else {
                        if (c != '#') *to++ = '\\';
                        *to++ = c;
                    }
                    now = NORMAL;
                    break;
            }
        }
        context = now;
        out = to;
        return open;
    }
};

// The number of bytes the text block must hold, or halts when the file is too large. The
// makefile's name is looked up as every name is, so that one too long for a directory
// record halts as anywhere else; but the length is that of the open file itself, whole:
// the search may have found another file (the name may hold wildcards), and a directory
// entry keeps only the low 32 bits of a size.
unsigned long makefile_length(const char* name, int handle) {
    FindRecord entry;
    find_first(&entry, name);
    long length = file_size(handle);
    // A file without a size (a pipe, a device), or one whose size does not fit a long, is
    // read up to one byte past the limit, so that a longer one is still refused.
    if (length < 0) return MAX_TEXT + 1;
    if (static_cast<unsigned long>(length) > MAX_TEXT) out_of_memory();
    return static_cast<unsigned long>(length);
}

// The open makefile's handle, or -1 for the null device, which reads as empty; halts when
// there is no file to read. Any other device is no makefile, on every platform: reading CON
// would wait for the console and AUX for a line that may never come.
int open_makefile(const char* name) {
    if (names_the_null_device(name)) return -1;
    int handle = names_a_device(name) ? -1 : file_open(name);
    if (handle < 0) halt("Halting - Cannot open the makefile: %s\n", name);
    return handle;
}

}  // namespace

InputSource* load_makefile(const char* name) {
    InputSource* source = static_cast<InputSource*>(alloc_or_halt(sizeof(InputSource)));
    source->next = nullptr;
    int handle = open_makefile(name);
    unsigned long length = handle < 0 ? 0 : makefile_length(name, handle);
    char* text = static_cast<char*>(alloc_or_halt(static_cast<unsigned>(length) + 1));

    // The file is read straight into the block, past the text made so far: the text made
    // from some bytes is never longer than they are, so it is made in place.
    Preprocessor pre{NORMAL, text};
    char* raw = text;
    unsigned long remaining = length;
    bool open = true;
    while (open && remaining) {
        unsigned want = remaining < READ_CHUNK ? static_cast<unsigned>(remaining) : READ_CHUNK;
        unsigned got = file_read(handle, raw, want);
        if (!got) break;
        remaining -= got;
        open = pre.take(raw, got);
        raw += got;
    }
    // Only a file without a size can fill the block to its last byte: it is too large.
    if (open && !remaining && length > MAX_TEXT) out_of_memory();
    *pre.out = '\0';
    if (handle >= 0) file_close(handle);
    source->cursor = text;
    return source;
}
