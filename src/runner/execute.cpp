// The blanks between the command word and its first argument are dropped; everything after
// them reaches the tail unchanged, cut into pieces at blanks, tabs, ";" and ",", each piece
// appended only if it fits.
#include "runner/execute.h"

#include "base/flags.h"
#include "base/output.h"
#include "base/text.h"
#include "platform/launch.h"
#include "reader/scanner.h"
#include "runner/append.h"
#include "runner/locate.h"

namespace {

enum SplitState { LEAD, WORD, GAP, ARG, SEP };

enum { WORD_SIZE = 80 };

bool is_blank_or_end(int event) { return event == EV_WHITE || event == EV_TAB || event == EV_EOF; }

bool is_separator(int event) {
    return event == EV_SEMICOLON || event == EV_WHITE || event == EV_TAB || event == EV_COMMA;
}

struct Splitter {
    SplitState state;
    char word[WORD_SIZE];
    char path[PATH_SIZE];
    char tail[TAIL_SIZE];
    bool too_long;
    int located;

    void set_word() { text_copy_bounded(word, sizeof word, token); }

    void extend_word() {
        if (!text_append_bounded(word, sizeof word, token)) halt("Halting - The command line is too long\n");
    }

    void append(const char* text) {
        if (checked_append(tail, TAIL_SIZE, text)) too_long = true;
    }

    void apply(int event) {
        switch (state) {
            case LEAD:
                if (!is_blank_or_end(event)) {
                    set_word();
                    state = WORD;
                }
                break;
            case WORD:
                if (is_blank_or_end(event)) {
                    located = locate_command(word, path);
                    state = GAP;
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
                    append(token);
                    state = SEP;
                } else {
                    extend_word();
                }
                break;
            case SEP:
                if (is_separator(event)) {
                    append(token);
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

}  // namespace

int run_command(const char* text) {
    if (flag_s) return 2;
    // The scanner reads a writable text, but marks in a command text were all counted while
    // the makefile was parsed, so this scan changes nothing in it.
    InputSource source{const_cast<char*>(text), nullptr};
    input_stack = &source;
    Splitter split;
    split.state = LEAD;
    split.word[0] = split.path[0] = split.tail[0] = '\0';
    split.too_long = false;
    split.located = 0;
    int event;
    do {
        event = next_token();
        split.apply(event);
    } while (event != EV_EOF);

    if (split.located != 1) return split.located;
    if (has_redirection(split.tail)) return 2;
    say(HANDLE_OUT, "\n%s %s\n", split.path, split.tail);
    if (split.too_long) halt("Halting - The command line is too long\n");
    if (flag_n) return 1;
    int status = launch_program(split.path, split.tail);
    if (status == -1) halt("\nHalting - The command could not be executed\n");
    if (status > 0 && !flag_i) halt("\nHalting - Command executed failed %d\n", status);
    return 1;
}
