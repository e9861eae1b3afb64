// One command line of arbitrary text under -n: split and located by run_command, and passed
// whole by run_via_processor, against a directory and PATH that hold programs, a batch file
// and missing parts. Under -n nothing may ever be launched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/flags.h"
#include "halt_check.h"
#include "platform/traits.h"
#include "rules/environment.h"
#include "runner/execute.h"
#include "runner/processor.h"
#include "runner/search_path.h"

namespace {

void set_up() {
    fake::reset();
    fake::environment = {"PATH=C:\\BIN;;MISSING;C:\\TOOLS\\", "COMSPEC=C:\\COMMAND.COM"};
    for (const char* path : {"CC.EXE", "RUN.BAT", "NOTES.TXT", "C:\\BIN\\LINK.EXE", "C:\\BIN\\LINK.BAT",
                             "C:\\TOOLS\\ASM.COM", "SUB\\TOOL.EXE", "C:\\COMMAND.COM"})
        fake::directory.push_back({path, 0, 0, ""});
    import_environment();
    search_path_table[0] = "";
    build_search_path(1);
    flag_n = 1;
}

// The line without the marks, which contribute no character to any word, and without the
// characters drop (none, or the double quotes a quoted command word leaves out).
std::string without_marks(const std::string& line, const char* drop = "") {
    std::string out;
    for (char c : line)
        if (!is_mark(static_cast<unsigned char>(c)) && !std::strchr(drop, c)) out += c;
    return out;
}

// Under -n a line can halt only for its length (no word, path or tail of a line shorter than
// 60 bytes overflows its buffer, whatever PATH prefix it is tried under), for a token longer
// than the scanner's buffer, or, split for a direct start, for a command word it holds that
// no directory has (its quotes left out where the platform takes quoted words).
void check_command_halt(const fake::Halted& halted, const std::string& line, bool via_processor) {
    std::string message = halt_message(halted);
    std::string plain = without_marks(line);
    if (message == "Halting - The command line is too long" && plain.size() >= 60) return;
    if (message.rfind("Halting - A name longer than 79 characters stands on line ", 0) == 0 &&
        has_long_run(line, 80))
        return;
    if (!via_processor && message == "Halting - cannot locate the command") {
        // The word is echoed on its own line before the halt.
        const std::string& out = fake::out;
        size_t start = out.size() >= 4 ? out.rfind("\r\n", out.size() - 3) : std::string::npos;
        if (start != std::string::npos) {
            std::string word = out.substr(start + 2, out.size() - start - 4);
            if (!word.empty() && plain.find(word) != std::string::npos) return;
            if (QUOTED_COMMAND_WORDS && !word.empty() &&
                without_marks(line, "\"").find(word) != std::string::npos)
                return;
        }
    }
    unexplained_halt();
}

void run(const std::string& line, bool via_processor) {
    set_up();
    std::string text = line;  // the runner's scanner reads a writable text
    try {
        if (via_processor)
            run_via_processor(text.data());
        else
            run_command(text.data());
    } catch (const fake::Halted& halted) { check_command_halt(halted, line, via_processor); }
    if (!fake::launches.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A command text ends at its NUL, as it does in the makefile's text block.
    std::string line(reinterpret_cast<const char*>(data), size);
    line.resize(line.find('\0') == std::string::npos ? size : line.find('\0'));
    run(line, false);
    run(line, true);
    return 0;
}
