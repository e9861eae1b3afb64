// A token is a maximal run of text bytes; the delimiter that ends a run is left unread,
// so it comes as an event of its own on the next call. A
// continuation mark is counted the first time it is passed and then overwritten with the
// counted mark, so the command texts cut out of the makefile, scanned again by the runner,
// hold no mark that a later scan would count.
#include "reader/scanner.h"

#include "base/output.h"

namespace {

// The text bytes, one bit each: every byte but NUL, the delimiters and the two marks.
const unsigned char text_bytes[32] = {
    0xFE, 0xD9, 0xFF, 0xFF, 0xFE, 0xEF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

bool is_text(unsigned char c) { return text_bytes[c >> 3] & (1u << (c & 7)); }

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

}  // namespace

void start_scan(Scanner& scanner, InputSource* source) {
    scanner.input_stack = source;
    scanner.token[0] = '\0';
    scanner.line_number = scanner.event_line = 1;
}

int next_token(Scanner& scanner) {
    char* token = scanner.token;
    char* out = token;  // one past the token's last byte
    int event = EV_EOF;
    for (InputSource* source; (source = scanner.input_stack) != nullptr;) {
        char* cursor = source->cursor;
        unsigned char c = static_cast<unsigned char>(*cursor);
        if (is_text(c)) {
            // A run of text bytes is taken in one step, up to the first byte of another kind.
            char* const full = token + TOKEN_SIZE - 1;
            do {
                if (out == full)
                    halt("Halting - A name longer than 79 characters stands on line %d\n", scanner.line_number);
                *out++ = *cursor++;
            } while (is_text(static_cast<unsigned char>(*cursor)));
            source->cursor = cursor;
            continue;
        }
        if (c == 0) {
            source->cursor = cursor + 1;
            scanner.input_stack = source->next;
        } else if (c == COUNTED_MARK) {
            source->cursor = cursor + 1;  // already counted: contributes nothing
        } else if (c == CONTINUATION_MARK) {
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
    // A line feed delivered ends its line: the next event stands on the line after it.
    scanner.event_line = scanner.line_number;
    if (event == EV_EOL) ++scanner.line_number;
    if (event != EV_EOF || out == token) return event;
    if (out == token + 1 && token[0] == ':') return EV_COLON;
    if (out == token + 1 && token[0] == '=') return EV_EQUALS;
    return EV_TEXT;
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
