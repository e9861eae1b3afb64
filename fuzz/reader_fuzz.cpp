// The makefile reader on arbitrary bytes: loading, scanning and parsing them as the makefile
// with -d raised, so the parser's trace and the database dump run over whatever was read.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();
    fake::directory.push_back({"makefile", 0, 0, std::string(reinterpret_cast<const char*>(data), size)});
    flag_d = 1;
    try {
        parse_makefile("makefile");
        check_database();
    } catch (const fake::Halted& halted) {
        check_halt(halted);
    }
    return 0;
}
