// The token scanner: cuts a writable NUL-terminated text into events over a stack of input
// sources, keeping the current token in one 80-byte buffer and counting the physical lines
// that continuations join.
#pragma once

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

enum : unsigned char {
    CONTINUATION_MARK = 13,  // left by the loader where a line was continued
    COUNTED_MARK = 0x81,     // a continuation mark the scanner has counted
};

enum { TOKEN_SIZE = 80 };

extern InputSource* input_stack;
extern char token[TOKEN_SIZE];
extern int line_number;

// Delivers the next event; the token buffer holds its characters until the next call.
int next_token();

// The event's name as the parser's trace prints it ("" for EOF).
const char* event_name(int event);
