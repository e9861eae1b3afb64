// The whole run, from the arguments to the last command, with the real engine and runner
// over a fake directory of programs, batch files and sources whose launches answer with
// scripted results. Input: one byte of options (bit 0 -n, 1 -i, 2 -s, 3 a named target
// "prog.exe"), one byte choosing which sources are newer than the targets, one byte n (mod
// 9) and n bytes choosing the results of the first n launches; the rest is the makefile.
//
// What must hold: the banner comes first, every launch is preceded by its own echo (the path
// in quotes for a quoted command word, where the platform takes them) and standard output
// holds nothing else; -n launches nothing; a failed launch halts at once; a program that
// fails halts with its status unless -i is given; a run either returns 0 without a halt
// message or halts with 255 and one. The engine, which remembers what it judged, then makes
// the same targets once more, and the plain evaluation that judges every name afresh must
// give the very same transcript; the testable core counts the command lines it passes on
// round a small number, so that such runs reach the end of the count. A run is cut off
// after 2,000 directory searches, as a target reached along every path of a deep graph is
// made again on each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/flags.h"
#include "base/output.h"
#include "core/reference_engine.h"
#include "driver/driver.h"
#include "engine/evaluate.h"
#include "halt_check.h"
#include "platform/traits.h"
#include "reader/parser.h"
#include "rules/environment.h"
#include "rules/records.h"
#include "runner/search_path.h"

namespace {

const char banner[] = VEXIL_BANNER "\r\n";

// Launch results: success, exit codes, a refused start, Ctrl-C, other abnormal ends, and a
// 32-bit code with its top bit set.
const long long results[] = {0, 1, 2, 255, fake::NOT_STARTED, 0x102, 0x20F, 0x300, 0xFFFFFFFF};

// The world of an input: its second byte says which sources are newer than the targets, its
// third how many of the bytes after it script the launch results; the rest is the makefile.
void set_up(const uint8_t* data, size_t size) {
    uint8_t newer = data[1];
    fake::reset();
    fake::environment = {"PATH=C:\\BIN;;C:\\TOOLS\\", "COMSPEC=C:\\COMMAND.COM"};
    const uint16_t day = fake::date_of(1990, 6, 1);
    const char* sources[] = {"MAIN.C", "UTIL.C",   "DEFS.H",         "A",
                             "B",      "SUB\\X.C", "C:\\BIN\\LIB.C", "NOTES.TXT"};
    for (int i = 0; i < 8; ++i)
        fake::directory.push_back({sources[i], day, fake::time_of((newer >> i & 1) ? 13 : 11, 0, 0), ""});
    for (const char* target : {"PROG.EXE", "MAIN.OBJ", "UTIL.OBJ", "ALL"})
        fake::directory.push_back({target, day, fake::time_of(12, 0, 0), ""});
    for (const char* program : {"CC.EXE", "LINK.EXE", "RUN.BAT", "SUB\\TOOL.COM", "C:\\BIN\\ASM.COM",
                                "C:\\BIN\\LINK.BAT", "C:\\TOOLS\\LIB.EXE", "C:\\COMMAND.COM"})
        fake::directory.push_back({program, day, fake::time_of(10, 0, 0), ""});
    // A program without an extension, as Linux has them, and a file of that kind that is none.
    fake::directory.push_back({"C:\\TOOLS\\GEN", day, fake::time_of(10, 0, 0), "", true});
    fake::directory.push_back({"C:\\BIN\\GEN", day, fake::time_of(10, 0, 0), "", false});
    size_t at = 3;
    for (unsigned n = data[2] % 9; n && at < size; --n)
        fake::launch_results.push_back(results[data[at++] % (sizeof results / sizeof *results)]);
    fake::directory.push_back(
        {"MAKEFILE", 0, 0, std::string(reinterpret_cast<const char*>(data + at), size - at)});
}

// The echo of a launch; a program whose command word was quoted is echoed in quotes.
std::string echo_of(const fake::Launch& launch, bool quoted) {
    if (launch.processor) return "\r\n" + launch.tail + "\r\n";
    return quoted ? "\r\n\"" + launch.path + "\" " + launch.tail + "\r\n"
                  : "\r\n" + launch.path + " " + launch.tail + "\r\n";
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void check_run(bool halted) {
    if (fake::out.compare(0, sizeof banner - 1, banner) != 0) std::abort();
    if (flag_n && !fake::launches.empty()) std::abort();
    size_t echoed_to = sizeof banner - 1;
    for (size_t i = 0; i < fake::launches.size(); ++i) {
        const fake::Launch& launch = fake::launches[i];
        std::string echo = echo_of(launch, false);
        if (QUOTED_COMMAND_WORDS && fake::out.compare(echoed_to, 3, "\r\n\"") == 0 && !launch.processor)
            echo = echo_of(launch, true);
        if (launch.out_before != echoed_to + echo.size()) std::abort();
        if (fake::out.compare(echoed_to, echo.size(), echo) != 0) std::abort();
        echoed_to = launch.out_before;
        bool last = i + 1 == fake::launches.size();
        if (launch.status == fake::NOT_STARTED) {
            const char* refusal = launch.processor ? "Halting - System command processor not found\r\n"
                                                   : "\r\nHalting - The command could not be executed\r\n";
            if (!last || !halted || fake::err != refusal) std::abort();
        } else if (launch.status != 0 && !flag_i) {
            std::string failed =
                "\r\nHalting - Command executed failed " + std::to_string(launch.status) + "\r\n";
            if (!last || !halted || fake::err != failed) std::abort();
        } else if (last && halted && fake::err.find("Command executed failed") != std::string::npos) {
            std::abort();  // a success, or a failure under -i, never ends the run
        }
    }
    // After the last launch only a run that then halted may have echoed one more line.
    if (!halted && !flag_n && echoed_to != fake::out.size()) std::abort();
    if (!halted && fake::err.find("Halting - ") != std::string::npos) std::abort();
}

struct Transcript {
    std::string out, err, launches;
    int code;
    bool operator!=(const Transcript& o) const {
        return out != o.out || err != o.err || launches != o.launches || code != o.code;
    }
};

// The targets the options name made with the engine, or with the plain evaluation, over the
// world of the input (the makefile parsed again), with -n and -i as given and no -d.
Transcript make_again(const uint8_t* data, size_t size, bool plain) {
    uint8_t options = data[0];
    set_up(data, size);
    reference::reset();
    fake::lookups_left = 2000;
    int code = 0;
    try {
        import_environment();
        search_path_table[0] = "";
        build_search_path(1);
        if (parse_makefile("makefile")) halt("Halting - Makefile contains syntax errors\n");
        flag_n = options & 1;
        flag_i = options & 2;
        flag_s = options & 4;
        const char* name = options & 8 ? "prog.exe" : target_list ? target_list->name : nullptr;
        if (name && !(plain ? reference::make_target(name) : make_target(name)))
            say(HANDLE_ERR, "%s  Already up to date\n", name);
    } catch (const fake::Halted& h) { code = h.code; }
    std::string launches;
    for (const fake::Launch& l : fake::launches)
        launches +=
            (l.processor ? "P:" : "L:") + l.path + " " + l.tail + " " + std::to_string(l.status) + "\n";
    return {fake::out, fake::err, launches, code};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    uint8_t options = data[0];
    set_up(data, size);

    std::vector<std::string> args{"vexil"};
    if (options & 1) args.push_back("-n");
    if (options & 2) args.push_back("-i");
    if (options & 4) args.push_back("-s");
    if (options & 8) args.push_back("prog.exe");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    bool halted = false;
    fake::lookups_left = 2000;
    try {
        if (vexil_main(static_cast<int>(args.size()), argv.data()) != 0) std::abort();
    } catch (const fake::Halted& h) {
        halt_message(h);
        halted = true;
    } catch (const fake::Exhausted&) {
        return 0;  // a graph too deep to make within the bound is not judged
    }
    check_run(halted);

    try {
        Transcript remembering = make_again(data, size, false);
        if (make_again(data, size, true) != remembering) std::abort();
    } catch (const fake::Exhausted&) {}
    return 0;
}
