// The stand-in command processor: prints "{LINE}", the line after the "/c " that follows
// its own name, and exits with the code of its setting. It lets tests see exactly what
// reaches the processor and take the paths where the processor fails.
#include "kit/win/fixture.h"

extern "C" void program_entry() {
    const char* line = processor_line(fixture_tail());
    print("{");
    print(line);
    print("}\r\n");
    ExitProcess(fixture_code());
}
