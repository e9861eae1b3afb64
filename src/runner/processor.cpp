// The processor gets the whole line unchanged (every blank, ";" and "," kept)
// and does its own search, redirection and piping.
#include "runner/processor.h"

#include "base/flags.h"
#include "base/output.h"
#include "platform/launch.h"
#include "reader/scanner.h"
#include "rules/records.h"
#include "runner/execute.h"
#include "runner/locate.h"

void run_via_processor(char* text) {
    InputSource source{text, nullptr};
    Scanner scan;
    start_scan(scan, &source);
    // The platform adds what its processor needs (on DOS "/c "), so the line gets the room
    // that leaves in a command tail.
    char line[PROCESSOR_LINE_LIMIT + 2] = "";
    bool too_long = false;
    int event;
    do {
        event = next_token(scan);
        if (!too_long && !append_if_fits(line, sizeof line, scan.token)) too_long = true;
    } while (event != EV_EOF);
    say(HANDLE_OUT, "\n%s\n", line);
    if (too_long) command_line_too_long();
    const char* processor = find_macro("COMSPEC")->body;
    if (flag_n) return;
    // An empty COMSPEC is the platform's to answer: DOS has no processor then, Linux its shell.
    LaunchStatus status = launch_processor(processor, line);
    if (!status.started) halt("Halting - System command processor not found\n");
    judge_exit_status(status.code);
}
