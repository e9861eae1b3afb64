// The blanks between the command word and its first argument are dropped; everything after
// them reaches the tail unchanged, cut into pieces at blanks, tabs, ";" and ",", each piece
// appended only if it fits. Where the platform takes quoted command words, a word that
// begins with a double quote keeps the blanks and tabs between its quotes, as cmd.exe and a
// shell read it, and names the program without its quotes.
#include "runner/execute.h"

#include "base/flags.h"
#include "base/output.h"
#include "base/text.h"
#include "platform/launch.h"
#include "platform/traits.h"
#include "reader/scanner.h"
#include "runner/locate.h"

namespace {

enum SplitState {
    LEAD,  // waits for the command word past leading blanks and tabs
    WORD,  // inside the command word: waits for the blank, tab or end that closes it
    GAP,   // waits for the first argument past blanks and tabs
    ARG,   // inside an argument: waits for a separator or the end
    SEP,   // among separators: waits for the next argument or the end
};

bool is_blank_or_end(int event) { return event == EV_WHITE || event == EV_TAB || event == EV_EOF; }

bool is_separator(int event) {
    return event == EV_SEMICOLON || event == EV_WHITE || event == EV_TAB || event == EV_COMMA;
}

struct Splitter {
    Scanner scan;
    SplitState state;
    char word[NAME_SIZE];
    char path[PATH_SIZE];
    char tail[TAIL_SIZE];
    bool too_long;
    bool quoted;      // the command word began with a double quote (read through is_quoted)
    unsigned quotes;  // the double quotes the command word left out
    Located located;

    // Where the platform takes no quoted words, the constant lets the compiler drop their code.
    bool is_quoted() const { return QUOTED_COMMAND_WORDS && quoted; }
    // The scan stands between two of the word's quotes.
    bool in_quotes() const { return quotes % 2 != 0; }

    void set_word() { text_copy_bounded(word, sizeof word, scan.token); }

    void extend_word() {
        if (!text_append_bounded(word, sizeof word, scan.token)) command_line_too_long();
    }

    // Appends the token to the quoted command word, leaving out its quotes.
    void extend_quoted_word() {
        unsigned n = text_length(word);
        for (const char* p = scan.token; *p; ++p) {
            if (*p == '"') {
                ++quotes;
                continue;
            }
            if (n == sizeof word - 1) command_line_too_long();
            word[n++] = *p;
        }
        word[n] = '\0';
    }

    void start_command_word() {
        quoted = scan.token[0] == '"';
        if (is_quoted()) {
            word[0] = '\0';
            extend_quoted_word();
        } else {
            set_word();
        }
    }

    // A quoted word naming nothing, a run of quotes alone, is looked up as written, so that
    // it cannot be located.
    void locate_word() {
        if (is_quoted() && !*word) {
            if (quotes >= sizeof word) command_line_too_long();
            for (unsigned i = 0; i < quotes; ++i) word[i] = '"';
            word[quotes] = '\0';
        }
        located = locate_command(word, path);
    }

    void append(const char* text) {
        if (!append_if_fits(tail, TAIL_SIZE, text)) too_long = true;
    }

    void apply(int event) {
        switch (state) {
            case LEAD:
                if (!is_blank_or_end(event)) {
                    start_command_word();
                    state = WORD;
                }
                break;
            case WORD:
                if (is_blank_or_end(event) && !(is_quoted() && in_quotes() && event != EV_EOF)) {
                    locate_word();
                    state = GAP;
                } else if (is_quoted()) {
                    extend_quoted_word();
                } else {
                    extend_word();
                }
                break;
            case GAP:
                if (!is_blank_or_end(event)) {
                    set_word();
                    state = ARG;
                }
                break;
            case ARG:
                if (event == EV_EOF || is_separator(event)) {
                    append(word);
                    append(scan.token);
                    state = SEP;
                } else {
                    extend_word();
                }
                break;
            case SEP:
                if (is_separator(event)) {
                    append(scan.token);
                } else if (event != EV_EOF) {
                    set_word();
                    state = ARG;
                }
                break;
        }
    }
};

bool has_redirection(const char* tail) {
    return text_contains(tail, '<') || text_contains(tail, '>') || text_contains(tail, '|');
}

// Whether /bin/sh would read text otherwise than the split and the launch do: it holds a
// wildcard, an expansion, a single quote, a list or grouping operator, or a "~" that begins
// a word, each of which the split passes on unchanged ("<", ">" and "|" have the
// redirection rule; "\" is left out, as DOS paths use it, and "#", which reaches a command
// only as the makefile's literal \# and which sh would take for a comment). Between double
// quotes, which the split keeps together as sh does, only "$" and "`" are read so.
bool shell_would_read(const char* text) {
    bool word_start = true, quoted = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') quoted = !quoted;
        if (quoted && *p != '$' && *p != '`') {
            word_start = false;
            continue;
        }
        switch (*p) {
            case '*':
            case '?':
            case '[':
            case '$':
            case '`':
            case '\'':
            case ';':
            case '&':
            case '(':
            case ')':
            case '{':
            case '}':
            case '!': return true;
            case '~':
                if (word_start) return true;
                break;
            default: break;
        }
        // A continuation's mark stands for no character.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c != CONTINUATION_MARK && c != COUNTED_MARK) word_start = *p == ' ' || *p == '\t';
    }
    return false;
}

}  // namespace

CommandOutcome run_command(char* text) {
    // Where programs expect expanded arguments, what the shell would read goes to the shell.
    if (flag_s || (SHELL_LINES && shell_would_read(text))) return COMMAND_FOR_PROCESSOR;
    // The parse of the makefile counted every continuation mark of a command text, so this
    // scan finds only counted marks and writes nothing into the text.
    InputSource source{text, nullptr};
    Splitter split;
    start_scan(split.scan, &source);
    split.state = LEAD;
    split.word[0] = split.path[0] = split.tail[0] = '\0';
    split.too_long = split.quoted = false;
    split.quotes = 0;
    split.located = NOT_LOCATED;
    int event;
    do {
        event = next_token(split.scan);
        split.apply(event);
    } while (event != EV_EOF);

    if (split.located == NOT_LOCATED) return COMMAND_EMPTY;
    if (split.located == FOR_PROCESSOR || has_redirection(split.tail)) return COMMAND_FOR_PROCESSOR;
    // A quoted word's program is echoed in the quotes the line gave it.
    say(HANDLE_OUT, split.is_quoted() ? "\n\"%s\" %s\n" : "\n%s %s\n", split.path, split.tail);
    if (split.too_long) command_line_too_long();
    if (flag_n) return COMMAND_DONE;
    LaunchStatus status = launch_program(split.path, split.tail);
    if (!status.started) halt("\nHalting - The command could not be executed\n");
    judge_exit_status(status.code);
    return COMMAND_DONE;
}

// Two bytes of the capacity stay free where the bounded text append keeps one, for the NUL:
// the same append into one byte less.
bool append_if_fits(char* buffer, int capacity, const char* text) {
    return capacity > 1 && text_append_bounded(buffer, static_cast<unsigned>(capacity - 1), text);
}

void judge_exit_status(uint32_t code) {
    if (code && !flag_i) halt("\nHalting - Command executed failed %u\n", code);
}
