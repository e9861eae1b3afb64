// The stand-in command processor: prints "{LINE}", the line as cmd.exe takes it from the
// "/s /c "LINE"" that follows its own name (the quotes around it dropped, the line's own
// kept), and exits with the code of its setting. It lets tests see exactly what reaches the
// processor and take the paths where the processor fails.
#include "kit/win/fixture.h"

namespace {

char line[512];

// The tail after "/s /c " without the first quote and the last, as cmd.exe's /s strips them.
const char* cmd_line(const char* tail) {
    const char* form = "/s /c \"";
    for (unsigned i = 0; form[i]; ++i)
        if (tail[i] != form[i]) return tail;
    unsigned n = 0, last = 0;
    for (const char* p = tail + 7; *p && n < sizeof line - 1; ++p, ++n) {
        line[n] = *p;
        if (*p == '"') last = n;
    }
    line[n] = '\0';
    if (n && line[last] == '"') line[last] = '\0';
    return line;
}

}  // namespace

extern "C" void program_entry() {
    print("{");
    print(cmd_line(fixture_tail()));
    print("}\r\n");
    ExitProcess(fixture_code());
}
