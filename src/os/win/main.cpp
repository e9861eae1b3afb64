// VEXIL's start on Windows: the entry point of the image (there is no C runtime) splits the
// raw command line into arguments by the rules of Windows' C runtimes, so that a quoted name
// with blanks is one argument: blanks and tabs separate, double quotes group and are
// dropped, 2n backslashes before a quote stand for n and leave the quote grouping, 2n + 1
// stand for n and a literal quote, "" inside quotes is a literal quote, and any other
// backslash is itself. The program name ends at its closing quote or first blank.
#include <windows.h>

#include "driver/driver.h"

namespace {

// A command line holds at most 32767 characters, so its arguments and their NULs fit.
enum { LINE_LIMIT = 32768, MAX_ARGS = LINE_LIMIT / 2 + 2 };

char text[LINE_LIMIT + 1];
char* arguments[MAX_ARGS + 1];
char program_name[] = "VEXIL";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits line into arguments; returns their count, the program's own name included.
int split(const char* line) {
    const char* p = line;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {}
        if (*p) ++p;
    } else {
        while (*p && !is_blank(*p)) ++p;
    }
    int count = 0;
    arguments[count++] = program_name;
    char* out = text;
    char* end = text + LINE_LIMIT;
    for (;;) {
        while (is_blank(*p)) ++p;
        if (!*p || count == MAX_ARGS || out >= end) break;
        arguments[count++] = out;
        bool quoted = false;
        while (*p && (quoted || !is_blank(*p)) && out < end) {
            unsigned slashes = 0;
            while (*p == '\\') ++slashes, ++p;
            if (*p == '"') {
                for (unsigned i = 0; i < slashes / 2 && out < end; ++i) *out++ = '\\';
                if (slashes % 2) {
                    *out++ = '"';
                } else if (quoted && p[1] == '"') {
                    *out++ = '"';
                    ++p;
                } else {
                    quoted = !quoted;
                }
                ++p;
            } else {
                for (unsigned i = 0; i < slashes && out < end; ++i) *out++ = '\\';
                if (*p && (quoted || !is_blank(*p)) && out < end) *out++ = *p++;
            }
        }
        *out++ = '\0';
    }
    arguments[count] = nullptr;
    return count;
}

}  // namespace

extern "C" void vexil_entry() {
    int count = split(GetCommandLineA());
    ExitProcess(static_cast<UINT>(vexil_main(count, arguments)));
}
