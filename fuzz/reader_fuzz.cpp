// The makefile reader on arbitrary bytes: loading, scanning and parsing them as the makefile
// with -d raised, so the parser's trace and the database dump run over whatever was read;
// then again without -d, where plain lines are cut in one pass each, which must leave the
// same errors, halt and database as the events did.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/flags.h"
#include "halt_check.h"
#include "reader/parser.h"
#include "rules/records.h"

namespace {

// Every target name the parser saved is upper case and fits the token buffer, and every
// command text is one line, cut out at its line feed.
void check_database() {
    for (const TargetEntry* t = target_list; t; t = t->next) {
        unsigned length = 0;
        for (const char* p = t->name; *p; ++p, ++length)
            if (*p >= 'a' && *p <= 'z') std::abort();
        if (length == 0 || length > 79) std::abort();
        for (const CommandNode* c = t->commands; c; c = c->next)
            for (const char* p = c->text; *p; ++p)
                if (*p == '\n') std::abort();
    }
}

// The makefile with its carriage returns dropped and every line feed after a backslash
// taken as a text byte: a run of this text is never shorter than the token the loader and
// the scanner make of it, continuations included.
std::string joined(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        out += c == '\n' && !out.empty() && out.back() == '\\' ? 'x' : c;
    }
    return out;
}

// A makefile read whole can halt only on a token too long for its buffer or on a text
// beyond 65,535 bytes.
void check_reader_halt(const fake::Halted& halted, const std::string& makefile) {
    std::string message = halt_message(halted);
    if (message.rfind("Halting - A name longer than 79 characters stands on line ", 0) == 0 &&
        has_long_run(joined(makefile), 80))
        return;
    if (message == "Halting - Out of memory,  makefile too large" && makefile.size() > 65535) return;
    unexplained_halt();
}

// The database as text: every target with its dependents and command texts.
std::string database() {
    std::string db;
    for (const TargetEntry* t = target_list; t; t = t->next) {
        db += std::string(t->name) + ":";
        for (const DependentNode* d = t->dependents; d; d = d->next) db += std::string(" ") + d->name.get();
        for (const CommandNode* c = t->commands; c; c = c->next)
            db += std::string(" [") + c->text.get() + "]";
        db += "\n";
    }
    return db;
}

// Standard error and the database after a parse of makefile, with or without the trace.
std::string parsed(const std::string& makefile, bool traced) {
    fake::reset();
    fake::directory.push_back({"makefile", 0, 0, makefile});
    flag_d = traced;
    std::string errors;
    try {
        errors = std::to_string(parse_makefile("makefile"));
        check_database();
    } catch (const fake::Halted& halted) {
        check_reader_halt(halted, makefile);
        errors = "halted";
    }
    return errors + "\n" + fake::err + database();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string makefile(reinterpret_cast<const char*>(data), size);
    if (parsed(makefile, true) != parsed(makefile, false)) std::abort();
    return 0;
}
