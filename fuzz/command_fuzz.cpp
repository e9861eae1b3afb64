// One command line of arbitrary text under -n: split and located by run_command, and passed
// whole by run_via_processor, against a directory and PATH that hold programs, a batch file
// and missing parts. Under -n nothing may ever be launched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/flags.h"
#include "halt_check.h"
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

void run(const std::string& line, bool via_processor) {
    set_up();
    std::string text = line;  // the runner's scanner reads a writable text
    try {
        if (via_processor)
            run_via_processor(text.data());
        else
            run_command(text.data());
    } catch (const fake::Halted& halted) {
        check_halt(halted);
    }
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
