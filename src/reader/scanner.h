// The token scanner: cuts a writable NUL-terminated text into events over a stack of input
// sources, keeping the current token in one 80-byte buffer and counting the physical lines
// of the text, those that continuations join included.
#pragma once
#include "base/text.h"

struct InputSource {
    char* cursor;  // next byte to read
    InputSource* next;
};

enum Event {
    EV_EOF = -1,
    EV_EOL = 1,
    EV_SEMICOLON = 2,
    EV_WHITE = 3,
    EV_TAB = 4,
    EV_NADA = 5,
    EV_COLON = 6,
    EV_TEXT = 7,
    EV_EQUALS = 8,
    EV_COMMA = 9,
};

// Both marks are bytes that no text of the loader holds otherwise (a carriage return is
// dropped, a Ctrl-Z ends the makefile), so every other byte of a makefile, in whatever code
// page, is a byte of its names and commands.
enum : unsigned char {
    CONTINUATION_MARK = 13,  // left by the loader where a line was continued
    COUNTED_MARK = 26,       // a continuation mark a scan has counted
};

// The text bytes, one bit each: every byte but NUL, the delimiters and the two marks.
extern const unsigned char text_bytes[32];
inline bool is_text(unsigned char c) { return text_bytes[c >> 3] & (1u << (c & 7)); }

// One scan's whole state, owned by whoever scans: the makefile's parse and each command
// line's split have their own, so no scan disturbs another's tokens or line count.
struct Scanner {
    InputSource* input_stack;  // the top source; nullptr once every source is read
    char token[NAME_SIZE];     // the last event's characters, valid until the next call
    unsigned length;           // of the token
    bool interrupted;          // a mark came within the token, so it stands nowhere whole
    char* held_at;             // a delimiter still to be read that a kept name's NUL covers; else nullptr
    char held;                 // that delimiter
    int line_number;           // the physical line the cursor stands on, from 1
    int event_line;            // the line the last event stood on: an EOL's own line
};

// Makes source the only level of a fresh scan that starts on line 1.
void start_scan(Scanner& scanner, InputSource* source);

// Delivers the next event; the scanner's token holds its characters until the next call.
int next_token(Scanner& scanner);

// The text token just delivered, ended by a NUL in place, when its bytes stand whole just
// before the cursor of the scan's source, which must live on; else nullptr. The byte that
// the NUL covers is still delivered as the next event.
char* keep_in_place(Scanner& scanner);

// The event's name as the parser's trace prints it ("" for EOF).
const char* event_name(int event);
