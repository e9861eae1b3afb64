// The whole run on arbitrary argument vectors: the input split at its NUL bytes is the
// argument list after "vexil", against a small project whose outcome is known for every
// target it names. Each run is held to that outcome: the targets reported up to date, the
// programs started, and a halt only where the arguments call for one; where the platform
// answers --help and --version, the first of them that comes before any invalid option ends
// the run with its answer alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/names.h"
#include "driver/driver.h"
#include "fake_platform.h"
#include "os/common/dos_match.h"
#include "platform/traits.h"

namespace {

// The project: FRESH is newer than SRC.C, STALE older, SAME of the same stamp (so out of
// date too); ALL has no file of its own. Every other file is empty, so naming it with -f
// gives a makefile without rules, as the null device does.
const char rules[] =
    "all : fresh stale\n"
    "fresh : src.c\n\trun fresh\n"
    "stale : src.c\n\trun stale\n"
    "same : src.c\n\trun same\n";

const char* const plain_files[] = {"T", "FRESH", "SRC.C", "STALE", "SAME", "RUN.EXE"};
const char* const all_files[] = {"MAKEFILE", "T", "FRESH", "SRC.C", "STALE", "SAME", "RUN.EXE"};

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool is_plain_file(const std::string& name) {
    for (const char* file : plain_files)
        if (upper(name) == file) return true;
    return false;
}

// Whether a name the lookup is given finds a file: by DOS's rule (so "T." finds T), in the
// current directory only, as every file of the project lies there (a colon after anything
// but a leading drive letter is part of the name, so "*:X" matches MAKEFILE).
bool finds_file(const std::string& name) {
    if (last_component_at(name.c_str())) return false;
    for (const char* file : all_files)
        if (dos_name_matches(name.c_str(), file)) return true;
    return false;
}

// What a run should do, worked out from the arguments alone.
struct Expected {
    std::string answered;           // --help or --version, which ends the run, or ""
    std::string halt;               // the halt's message, or "" for a normal end
    std::string err;                // the up-to-date reports before it
    std::vector<std::string> runs;  // the command lines started, in order
};

// Adds the command line a target runs (with its dependents') to runs; true when it ran one,
// and found false when the name is no target and no file.
bool lines_of(const std::string& name, bool with_rules, std::vector<std::string>& runs, bool& found) {
    std::string key = upper(name);
    found = true;
    if (with_rules && (key == "ALL" || key == "STALE" || key == "SAME")) {
        runs.push_back(key == "SAME" ? "run same" : "run stale");
        return true;
    }
    found = finds_file(name);
    return false;
}

Expected expect(const std::vector<std::string>& args) {
    Expected e;
    std::string makefile = "makefile";
    int pending_f = 0;
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '-') {
            if (pending_f) makefile = arg;
            pending_f = 0;
            continue;
        }
        if (arg.size() != 2 || std::string("nNsSiIdDfF").find(arg[1]) == std::string::npos) {
            if (HELP_OPTIONS && (arg == "--help" || arg == "--version")) {
                e.answered = arg;
                return e;
            }
            e.halt = "Halting - invalid option: " + arg;
            return e;
        }
        if (arg[1] == 'f' || arg[1] == 'F') ++pending_f;
    }
    if (pending_f) {
        e.halt = "Halting - filename for -f option missing";
        return e;
    }
    bool with_rules = upper(makefile) == "MAKEFILE";
    if (!with_rules && !is_plain_file(makefile) && !names_the_null_device(makefile.c_str())) {
        e.halt = "Halting - Cannot open the makefile: " + makefile;
        return e;
    }
    std::vector<std::string> targets;
    pending_f = 0;
    for (const std::string& arg : args) {
        if (!arg.empty() && arg[0] == '-') {
            if (arg == "-f" || arg == "-F") ++pending_f;
        } else if (pending_f) {
            pending_f = 0;
        } else if (arg.find('=') == std::string::npos) {
            targets.push_back(arg);
        }
    }
    if (targets.empty()) {
        if (!with_rules) {
            e.halt =
                "Halting - The user did not specify a target and the\r\n    makefile did not contain a target";
            return e;
        }
        e.runs.push_back("run stale");
        return e;
    }
    for (const std::string& name : targets) {
        if (name.size() >= 80) {
            e.halt = "Halting - The name " + name + " is too long";
            return e;
        }
        bool found;
        bool ran = lines_of(name, with_rules, e.runs, found);
        if (!found) {
            e.halt = "Halting - Cannot make " + name;
            return e;
        }
        if (!ran) e.err += name + "  Already up to date\r\n";
    }
    return e;
}

// The command lines started, as the makefile wrote them.
std::vector<std::string> started(bool direct) {
    std::vector<std::string> lines;
    for (const fake::Launch& l : fake::launches) lines.push_back(direct ? "run " + l.tail : l.tail);
    return lines;
}

bool has(const std::vector<std::string>& args, const char* option) {
    for (const std::string& arg : args)
        if (upper(arg) == option) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();
    fake::environment = {"PATH=C:\\BIN", "COMSPEC=C:\\COMMAND.COM"};
    const uint16_t day = fake::date_of(1995, 6, 0);
    fake::directory.push_back({"makefile", static_cast<uint16_t>(day + 1), 1, rules});
    fake::directory.push_back({"T", static_cast<uint16_t>(day + 1), 1, ""});
    fake::directory.push_back({"FRESH", static_cast<uint16_t>(day + 3), 1, ""});
    fake::directory.push_back({"SRC.C", static_cast<uint16_t>(day + 2), 1, ""});
    fake::directory.push_back({"STALE", static_cast<uint16_t>(day + 1), 1, ""});
    fake::directory.push_back({"SAME", static_cast<uint16_t>(day + 2), 1, ""});
    fake::directory.push_back({"RUN.EXE", static_cast<uint16_t>(day + 1), 1, ""});

    std::vector<std::string> args{"vexil"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i]) {
            arg += static_cast<char>(data[i]);
        } else {
            args.push_back(arg);
            arg.clear();
        }
    }
    if (size) args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> given(args.begin() + 1, args.end());
    Expected e = expect(given);
    bool halted = false;
    try {
        if (vexil_main(static_cast<int>(args.size()), argv.data()) != 0) std::abort();
    } catch (const fake::Halted& h) {
        if (h.code != 255) std::abort();
        halted = true;
    }
    if (fake::out.compare(0, sizeof VEXIL_BANNER + 1, VEXIL_BANNER "\r\n") != 0) std::abort();
    if (!e.answered.empty()) {
        // The answer follows the banner, and nothing else is read, reported or started.
        std::string after = fake::out.substr(sizeof VEXIL_BANNER + 1);
        const char* first = e.answered == "--help" ? "Usage: vexil " : "vexil " VEXIL_VERSION ", ";
        if (halted || after.rfind(first, 0) != 0 || !fake::err.empty() || !fake::launches.empty())
            std::abort();
        return 0;
    }
    // Standard error holds the up-to-date reports, then the halt the arguments call for.
    if (halted == e.halt.empty() || fake::err != e.err + (halted ? e.halt + "\r\n" : "")) std::abort();
    // -n starts nothing; -s sends every line through the processor with the line itself.
    std::vector<std::string> expected_runs = has(given, "-N") ? std::vector<std::string>{} : e.runs;
    if (started(!has(given, "-S")) != expected_runs) std::abort();
    return 0;
}
