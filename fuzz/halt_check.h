// What every harness asserts about a run the core ended with a halt: exit code 255 and one
// "Halting - " message closing standard error, which the harness then holds to what its
// input can explain, so that a halt the input cannot cause is a finding too.
#pragma once
#include <cstdlib>
#include <string>

#include "fake_platform.h"
#include "reader/scanner.h"

// Whether c is one of the scanner's line marks, which contribute no character to any word.
inline bool is_mark(unsigned char c) { return c == CONTINUATION_MARK || c == COUNTED_MARK; }

// The halt's message: standard error from the first "Halting - " that begins a line up to
// the CR LF that ends it. For harnesses whose other messages on standard error are fixed
// texts, which never hold such a line.
inline std::string halt_message(const fake::Halted& halted) {
    const std::string& err = fake::err;
    size_t at = err.compare(0, 10, "Halting - ") == 0 ? 0 : err.find("\nHalting - ");
    if (at != 0 && at != std::string::npos) ++at;
    if (halted.code != 255 || at == std::string::npos || err.size() < at + 12 ||
        err.compare(err.size() - 2, 2, "\r\n") != 0)
        std::abort();
    return err.substr(at, err.size() - 2 - at);
}

// Aborts the harness: the run halted for a reason its input does not hold.
[[noreturn]] inline void unexplained_halt() { std::abort(); }

// Whether text holds a run of at least count bytes that are no delimiter of the scanner and
// no line mark, which a token longer than its buffer needs.
inline bool has_long_run(const std::string& text, size_t count) {
    size_t run = 0;
    for (unsigned char c : text) {
        bool delimiter = c == '\n' || c == ' ' || c == '\t' || c == ';' || c == ',' || c == 0;
        if (is_mark(c)) continue;
        run = delimiter ? 0 : run + 1;
        if (run >= count) return true;
    }
    return false;
}
