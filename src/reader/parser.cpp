// One pass without look-ahead. Command texts are cut out of the text block in place: the
// line feed that ends one becomes its NUL, and the command node points at its start. So are
// names, where the scan has found one in a single run: the byte after it becomes its NUL.
#include "reader/parser.h"

#include "base/flags.h"
#include "base/output.h"
#include "reader/loader.h"
#include "reader/scanner.h"
#include "rules/records.h"

namespace {

// The names are those the -d trace prints.
enum State {
    S_TARGET,    // waits for a target name; blank lines and blanks pass
    RECOVER1,    // after a syntax error: waits for the end of its line
    RECOVER2,    // at a line start after an error: waits for a name as its first symbol
    T_TERM,      // a target name was read: waits for the ":" after blanks or tabs
    DEPENDENTS,  // after the ":": waits for dependent names, a ";" or the line end
    IN_DOUBT2,   // at a line start after a rule or command: a tab opens a command, a name a rule
    ACTION1,     // a command has begun: waits for its first character past blanks and tabs
    ACTION2,     // inside a command: waits for the end of its line
};

const char* const state_names[] = {"S_TARGET",   "RECOVER1",  "RECOVER2", "T_TERM",
                                   "DEPENDENTS", "IN_DOUBT2", "ACTION1",  "ACTION2"};

struct Parser {
    Scanner scan;
    State state;
    char* pending_name;
    TargetEntry* rule;
    char* command_start;
    int errors;

    // Counts a syntax error, named with the line its event stood on, and skips to a new line.
    void report(const char* message) {
        say(HANDLE_ERR, message, scan.event_line);
        ++errors;
        state = RECOVER1;
    }

    // The token as a lasting name: in place in the text block when it stands there as one
    // run, else a heap copy.
    char* keep_token() {
        char* name = keep_in_place(scan);
        return name ? name : save_string(scan.token);
    }

    void take_name() {
        pending_name = keep_token();
        state = T_TERM;
    }

    void start_command() { command_start = scan.input_stack->cursor; }

    void end_command(int event) {
        if (event == EV_EOL) scan.input_stack->cursor[-1] = '\0';
        add_command(rule, command_start);
        state = IN_DOUBT2;
    }

    void apply(int event);
};

void Parser::apply(int event) {
    switch (state) {
        case S_TARGET:
            if (event == EV_TEXT)
                take_name();
            else if (event != EV_EOF && event != EV_EOL && event != EV_WHITE)
                report("Syntax error - expecting target on line %d\n");
            break;
        case RECOVER1:
            if (event == EV_EOL) state = RECOVER2;
            break;
        case RECOVER2:
            if (event == EV_TEXT)
                take_name();
            else if (event != EV_EOL)
                state = RECOVER1;
            break;
        case T_TERM:
            if (event == EV_COLON) {
                rule = add_target(pending_name);
                state = DEPENDENTS;
            } else if (event != EV_WHITE && event != EV_TAB) {
                report("Syntax error - target terminator (:) not second symbol on line %d\n");
            }
            break;
        case DEPENDENTS:
            if (event == EV_EOF || event == EV_EOL) {
                state = IN_DOUBT2;
            } else if (event == EV_SEMICOLON) {
                start_command();
                state = ACTION1;
            } else if (event == EV_TEXT) {
                if (!add_dependent(rule, keep_token()))
                    report("Syntax error - duplicate dependent on line %d\n");
            } else if (event != EV_WHITE && event != EV_TAB) {
                report("Syntax error - on line %d\n");
            }
            break;
        case IN_DOUBT2:
            if (event == EV_WHITE)
                state = S_TARGET;
            else if (event == EV_TAB) {
                start_command();
                state = ACTION1;
            } else if (event == EV_TEXT)
                take_name();
            else if (event != EV_EOF && event != EV_EOL)
                report("Syntax error - on line %d\n");
            break;
        case ACTION1:
            if (event == EV_EOF || event == EV_EOL)
                end_command(event);
            else if (event == EV_WHITE || event == EV_TAB)
                start_command();
            else
                state = ACTION2;
            break;
        case ACTION2:
            if (event == EV_EOF || event == EV_EOL) end_command(event);
            break;
    }
}

void dump_database() {
    for (MacroEntry* m = macro_list; m; m = m->next)
        say(HANDLE_OUT, "macro name = %s body = %s\n", m->name.get(), m->body.get());
    for (TargetEntry* t = target_list; t; t = t->next) {
        say(HANDLE_OUT, "TARGET:\t%s\n", t->name.get());
        for (DependentNode* d = t->dependents; d; d = d->next) say(HANDLE_OUT, "DEPNT:\t%s\n", d->name.get());
        for (CommandNode* c = t->commands; c; c = c->next) say(HANDLE_OUT, "CMD:\t%s\n", c->text.get());
    }
}

}  // namespace

int parse_makefile(const char* name) {
    Parser parser;
    parser.state = S_TARGET;
    parser.pending_name = parser.command_start = nullptr;
    parser.rule = nullptr;
    parser.errors = 0;
    start_scan(parser.scan, load_makefile(name));
    int event;
    do {
        event = next_token(parser.scan);
        // The trace names the line the scan has reached, after an EOL the next one.
        if (flag_d)
            say(HANDLE_OUT, "state = %s  event = %s  on line %d\n", state_names[parser.state],
                event_name(event), parser.scan.line_number);
        parser.apply(event);
    } while (event != EV_EOF);
    if (flag_d) dump_database();
    return parser.errors;
}
