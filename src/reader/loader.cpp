// In the text block a line feed ends a line and byte 13 only ever marks a continuation.
// The block is sized from the file's directory entry and holds at most 65,535 bytes of
// text, the most a 16-bit length can describe.
#include "reader/loader.h"

#include "driver/output.h"
#include "engine/lookup.h"
#include "platform/files.h"
#include "rules/records.h"

namespace {

enum Context { NORMAL, COMMENT, ESCAPE };

const unsigned long MAX_TEXT = 65535;
const char CTRL_Z = 26;

struct Preprocessor {
    Context context;
    char* out;

    // Takes one byte of the file; false when it ends the text.
    bool take(char c) {
        if (c == CTRL_Z) return false;
        switch (context) {
            case NORMAL:
                if (c == '\\')
                    context = ESCAPE;
                else if (c == '#')
                    context = COMMENT;
                else if (c != '\r')
                    *out++ = c;
                break;
            case COMMENT:
                if (c == '\n') {
                    *out++ = c;
                    context = NORMAL;
                }
                break;
            case ESCAPE:
                if (c == '\r') break;  // the backslash stays pending
                if (c == '\\') {
                    *out++ = '\\';
                    break;
                }
                if (c == '\n') {
                    *out++ = static_cast<char>(CONTINUATION_MARK);
                } else {
                    if (c != '#') *out++ = '\\';
                    *out++ = c;
                }
                context = NORMAL;
                break;
        }
        return true;
    }
};

// The number of bytes the text block must hold, or halts when the file is too large.
unsigned long makefile_length(const char* name, int handle) {
    FindRecord entry;
    long length = find_first_entry(&entry, name) ? static_cast<long>(entry.size) : file_size(handle);
    // A file without a size (a pipe, a device) is read up to one byte past the limit, so
    // that a longer one is still refused.
    if (length < 0) return MAX_TEXT + 1;
    if (static_cast<unsigned long>(length) > MAX_TEXT) out_of_memory();
    return static_cast<unsigned long>(length);
}

}  // namespace

InputSource* load_makefile(const char* name) {
    InputSource* source = static_cast<InputSource*>(checked_alloc(sizeof(InputSource)));
    source->next = nullptr;
    int handle = file_open(name);
    if (handle < 0) halt("Halting - Cannot open the makefile: %s\n", name);
    unsigned long length = makefile_length(name, handle);
    char* text = static_cast<char*>(checked_alloc(static_cast<unsigned>(length) + 1));

    Preprocessor pre{NORMAL, text};
    unsigned long remaining = length;
    bool open = true;
    char chunk[256];
    while (open && remaining) {
        unsigned want = remaining < sizeof chunk ? static_cast<unsigned>(remaining) : sizeof chunk;
        unsigned got = file_read(handle, chunk, want);
        if (!got) break;
        remaining -= got;
        for (unsigned i = 0; open && i < got; ++i) open = pre.take(chunk[i]);
    }
    // Only a file without a size can fill the block to its last byte: it is too large.
    if (open && !remaining && length > MAX_TEXT) out_of_memory();
    *pre.out = '\0';
    file_close(handle);
    source->cursor = text;
    return source;
}
