// The processor gets the whole line unchanged (every blank, ";" and "," kept)
// and does its own search, redirection and piping.
#include "runner/processor.h"

#include "base/flags.h"
#include "base/output.h"
#include "platform/launch.h"
#include "reader/scanner.h"
#include "rules/records.h"
#include "runner/append.h"

int run_via_processor(const char* text) {
    InputSource source{const_cast<char*>(text), nullptr};
    input_stack = &source;
    // The platform adds what its processor needs (on DOS "/c "), so the line gets the room
    // that leaves in a command tail.
    char line[PROCESSOR_LINE_LIMIT + 2] = "";
    bool too_long = false;
    int event;
    do {
        event = next_token();
        if (!too_long && checked_append(line, sizeof line, token)) too_long = true;
    } while (event != EV_EOF);
    say(HANDLE_OUT, "\n%s\n", line);
    if (too_long) halt("Halting - The command line is too long\n");
    const char* processor = find_macro("COMSPEC")->body;
    if (flag_n) return 1;
    if (!*processor) halt("Halting - System command processor not found\n");
    int status = launch_processor(processor, line);
    if (status == -1) halt("Halting - System command processor not found\n");
    if (status > 0 && !flag_i) halt("\nHalting - Command executed failed %d\n", status);
    return 0;
}
