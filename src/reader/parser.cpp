// One pass without look-ahead. Command texts are cut out of the text block in place: the
// line feed that ends one becomes its NUL, and the command node points at its start. So are
// names, where the scan has found one in a single run: the byte after it becomes its NUL.
#include "reader/parser.h"

#include "base/flags.h"
#include "base/output.h"
#include "platform/traits.h"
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

    // Under -d every event is traced; without it the simple lines, nearly every line of a
    // makefile, are each cut in one pass: a command line after its tab, a rule line of one
    // target, its colon and its dependents. Each leaves the database, the text block, the
    // cursor, the line count and the state exactly as the events of its line would. Where a
    // line holds anything else (a mark, a NUL, a ";", a token too long, an error), the
    // events take over: from its start, or from the token where it ceased to be simple.
    void cut_lines_in_one_pass() {
        char* line = scan.input_stack->cursor;
        while (state == S_TARGET || state == IN_DOUBT2) {
            char* next;
            if (*line == '\n')
                next = line + 1;  // an empty line leaves the state as it is
            else if (*line == '\t')
                next = state == IN_DOUBT2 ? cut_command(line) : line;
            else
                next = cut_rule(line);
            if (next == line) break;
            line = next;
            // A line cut whole leaves a state that waits for a line start.
            if (state == S_TARGET || state == IN_DOUBT2) ++scan.line_number;
        }
        scan.input_stack->cursor = line;
    }

    // Each returns where the scan goes on: the next line, where the events take over, or
    // its argument when the line is not simple from its start.
    char* cut_command(char* line);
    char* cut_rule(char* line);
    char* cut_dependents(char* p);
};

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// The bytes of a simple line's names, a test of two comparisons: every byte from "-" on (letters,
// digits, "." "/" "\\" ":" "=", the bytes above 127 and the like), but ";". A name that holds
// another text byte is left to the events.
bool is_one_pass_name_byte(unsigned char c) { return c >= '-' && c != ';'; }

// A token of one colon or one equals sign is an event of its own, not a name.
bool is_symbol(const char* name, const char* end) {
    return end - name == 1 && (*name == ':' || *name == '=');
}

// Whether text up to end holds a run of text bytes too long for a token.
bool has_long_run(const char* text, const char* end) {
    unsigned run = 0;
    for (; text < end; ++text) {
        run = is_text(static_cast<unsigned char>(*text)) ? run + 1 : 0;
        if (run == NAME_SIZE) return true;
    }
    return false;
}

// Past the tab and the blanks and tabs after it, the command runs to its line feed; a simple
// one holds neither NUL nor mark. These and the line feed lie at or below the counted mark,
// so one test passes every other byte.
static_assert(COUNTED_MARK > CONTINUATION_MARK && COUNTED_MARK > '\n', "the marks and the line feed lie low");
char* Parser::cut_command(char* line) {
    char* text = line + 1;
    while (is_blank(static_cast<unsigned char>(*text))) ++text;
    char* end = text;
    for (;; ++end) {
        unsigned char c = static_cast<unsigned char>(*end);
        if (c > COUNTED_MARK) continue;
        if (c == '\n') break;
        if (c == '\0' || c == CONTINUATION_MARK || c == COUNTED_MARK) return line;
    }
    if (end - text >= NAME_SIZE && has_long_run(text, end)) return line;
    *end = '\0';
    add_command(rule, text);
    return end + 1;
}

// The target is upper-cased as it is read: should the line not be simple, it is no command
// and its target is upper-cased anyway, so the events find what they need.
char* Parser::cut_rule(char* line) {
    char* p = line;
    unsigned hash = 0;
    unsigned char c = static_cast<unsigned char>(*p);
    while (is_one_pass_name_byte(c)) {
        c = static_cast<unsigned char>(upper_letter(static_cast<char>(c)));
        *p = static_cast<char>(c);
        hash = name_hash_step(hash, static_cast<char>(c));
        c = static_cast<unsigned char>(*++p);
    }
    char* end = p;
    if (p == line || !is_blank(c) || end - line >= NAME_SIZE || is_symbol(line, end)) return line;
    do c = static_cast<unsigned char>(*++p);
    while (is_blank(c));
    if (c != ':' || !(is_blank(static_cast<unsigned char>(p[1])) || p[1] == '\n')) return line;
    *end = '\0';
    rule = add_upper_target(line, hash);
    state = DEPENDENTS;
    return cut_dependents(p + 1);
}

char* Parser::cut_dependents(char* p) {
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*p);
        while (is_blank(c)) c = static_cast<unsigned char>(*++p);
        if (c == '\n') break;
        char* name = p;
        unsigned hash = 0;
        while (is_one_pass_name_byte(c)) {
            hash = name_hash_step(hash, static_cast<char>(c));
            c = static_cast<unsigned char>(*++p);
        }
        if (p == name || !(is_blank(c) || c == '\n') || p - name >= NAME_SIZE || is_symbol(name, p))
            return name;
        *p = '\0';
        if (!add_hashed_dependent(rule, name, hash)) {
            // The events go on from the delimiter that the name's NUL covers.
            scan.event_line = scan.line_number;
            report("Syntax error - duplicate dependent on line %d\n");
            scan.held_at = p;
            scan.held = static_cast<char>(c);
            return p;
        }
        if (c == '\n') break;
        ++p;
    }
    state = IN_DOUBT2;
    return p + 1;
}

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
            if (event == EV_WHITE || event == EV_TAB) {
                start_command();
                break;
            }
            // Any other event begins the command's text, the end of its line included.
            state = ACTION2;
            [[fallthrough]];
        case ACTION2:
            if (event == EV_EOF || event == EV_EOL) end_command(event);
            break;
    }
}

// A command as stored, but each join shown as byte 81h, as the dump has always shown one.
// Each part up to a join is printed where it stands, ended for the print by a NUL in place
// of the mark; the parts after the first go without the line's lead.
void dump_command(char* text) {
    const unsigned lead = sizeof "CMD:\t" - 1;
    unsigned skip = 0;
    for (char* end = text;; ++end) {
        char c = *end;
        if (c && static_cast<unsigned char>(c) != COUNTED_MARK) continue;
        *end = '\0';
        say(HANDLE_OUT, (c ? "CMD:\t%s\x81" : "CMD:\t%s\n") + skip, text);
        *end = c;
        if (!c) return;
        skip = lead;
        text = end + 1;
    }
}

void dump_database() {
    for (MacroEntry* m = macro_list; m; m = m->next)
        say(HANDLE_OUT, "macro name = %s body = %s\n", m->name.get(), m->body.get());
    for (TargetEntry* t = target_list; t; t = t->next) {
        say(HANDLE_OUT, "TARGET:\t%s\n", t->name.get());
        for (DependentNode* d = t->dependents; d; d = d->next) say(HANDLE_OUT, "DEPNT:\t%s\n", d->name.get());
        for (CommandNode* c = t->commands; c; c = c->next) dump_command(c->text.get());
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
    int event = EV_EOL;  // the start of the text is a line start
    do {
        if (ONE_PASS_LINES && event == EV_EOL && !flag_d) parser.cut_lines_in_one_pass();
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
