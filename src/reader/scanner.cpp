// A token is a maximal run of text bytes; the delimiter that ends a run is left unread,
// so it comes as an event of its own on the next call. A
// continuation mark is counted the first time it is passed and then overwritten with the
// counted mark, so the command texts cut out of the makefile, scanned again by the runner,
// hold no mark that a later scan would count.
#include "reader/scanner.h"

#include "base/output.h"

const unsigned char text_bytes[32] = {
    0xFE, 0xD9, 0xFF, 0xFB, 0xFE, 0xEF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

namespace {

int delimiter_event(unsigned char c) {
    switch (c) {
        case '\n': return EV_EOL;
        case ' ': return EV_WHITE;
        case '\t': return EV_TAB;
        case ';': return EV_SEMICOLON;
        case ',': return EV_COMMA;
        default: return EV_NADA;
    }
}

// Delivers delimiter c, the byte at the cursor, as an event of its own.
int delimiter(Scanner& scanner, unsigned char c, int event) {
    ++scanner.input_stack->cursor;
    scanner.held_at = nullptr;
    scanner.token[0] = static_cast<char>(c);
    scanner.token[1] = '\0';
    scanner.length = 1;
    scanner.interrupted = false;
    scanner.event_line = scanner.line_number;
    if (event == EV_EOL) ++scanner.line_number;
    return event;
}

}  // namespace

void start_scan(Scanner& scanner, InputSource* source) {
    scanner.input_stack = source;
    scanner.token[0] = '\0';
    scanner.length = 0;
    scanner.interrupted = false;
    scanner.held_at = nullptr;
    scanner.held = '\0';
    scanner.line_number = scanner.event_line = 1;
}

int next_token(Scanner& scanner) {
    char* token = scanner.token;
    // A delimiter at the cursor, or the one a kept name's NUL covers there, is an event at once.
    if (InputSource* source = scanner.input_stack) {
        unsigned char c = static_cast<unsigned char>(scanner.held_at ? scanner.held : *source->cursor);
        int event = delimiter_event(c);
        if (event != EV_NADA) return delimiter(scanner, c, event);
    }
    char* out = token;  // one past the token's last byte
    int event = EV_EOF;
    scanner.interrupted = false;
    for (InputSource* source; (source = scanner.input_stack) != nullptr;) {
        // A run of text bytes is taken in one step, up to the first byte of another kind.
        char* cursor = source->cursor;
        unsigned char c;
        while (is_text(c = static_cast<unsigned char>(*cursor))) {
            if (out == token + NAME_SIZE - 1)
                halt("Halting - A name longer than 79 characters stands on line %d\n", scanner.line_number);
            *out++ = *cursor++;
        }
        source->cursor = cursor;
        if (c == 0) {
            if (out != token) scanner.interrupted = true;
            source->cursor = cursor + 1;
            scanner.input_stack = source->next;
        } else if (c == COUNTED_MARK) {
            source->cursor = cursor + 1;  // already counted: contributes nothing
            if (out != token) scanner.interrupted = true;
        } else if (c == CONTINUATION_MARK) {
            if (out != token) scanner.interrupted = true;
            *cursor = static_cast<char>(COUNTED_MARK);
            source->cursor = cursor + 1;
            ++scanner.line_number;
        } else if (out != token) {
            break;  // the delimiter comes as an event of its own on the next call
        } else {
            source->cursor = cursor + 1;
            *out++ = static_cast<char>(c);
            event = delimiter_event(c);
            break;
        }
    }
    *out = '\0';
    scanner.length = static_cast<unsigned>(out - token);
    // A line feed delivered ends its line: the next event stands on the line after it.
    scanner.event_line = scanner.line_number;
    if (event == EV_EOL) ++scanner.line_number;
    if (event != EV_EOF || out == token) return event;
    if (out == token + 1 && token[0] == ':') return EV_COLON;
    if (out == token + 1 && token[0] == '=') return EV_EQUALS;
    return EV_TEXT;
}

char* keep_in_place(Scanner& scanner) {
    // Uninterrupted, the token's bytes stand just before the cursor: the end of a source or
    // a mark would have come within it.
    InputSource* source = scanner.input_stack;
    if (!source || scanner.interrupted) return nullptr;
    char* end = source->cursor;
    char* name = end - scanner.length;
    scanner.held = *end;
    scanner.held_at = end;
    *end = '\0';
    return name;
}

const char* event_name(int event) {
    switch (event) {
        case EV_EOL: return "EOL";
        case EV_SEMICOLON: return ";";
        case EV_WHITE: return "WHITE";
        case EV_TAB: return "TAB";
        case EV_NADA: return "NADA";
        case EV_COLON: return ":";
        case EV_TEXT: return "TEXT";
        case EV_EQUALS: return "=";
        case EV_COMMA: return "COMMA";
        default: return "";
    }
}
