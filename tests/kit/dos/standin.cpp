// The stand-in command processor: prints "{LINE}", the line after the "/c " of its tail,
// and exits with the code of its setting. It lets tests see exactly what reaches the
// processor and take the paths where the processor fails, which COMMAND.COM never does.
#include "kit/dos/fixture.h"
#include "os/dos/start.h"

extern "C" int program_main() {
    char tail[128];
    fixture_tail(tail);
    const char* line = processor_line(tail);
    print("{");
    print(line);
    print("}\r\n");
    return static_cast<int>(fixture_code());
}
