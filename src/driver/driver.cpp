// The fixed run sequence: banner, options, environment, search path, makefile, listing,
// then each requested target. All options are read before anything else is done, so an
// option acts the same wherever it stands among the target names.
#include "driver/driver.h"

#include "base/flags.h"
#include "base/output.h"
#include "base/text.h"
#include "engine/evaluate.h"
#include "platform/traits.h"
#include "reader/parser.h"
#include "rules/environment.h"
#include "rules/records.h"
#include "runner/search_path.h"

namespace {

// The build defines the banner, with the version it gives the packages too.
const char banner[] = VEXIL_BANNER;

// Where the platform answers them, --help and --version print the usage or the version and
// licence: true for those two, after printing; false for any other argument.
bool answer_help_option([[maybe_unused]] const char* arg) {
#if HELP_OPTIONS
    if (text_equal(arg, "--help")) {
        say(HANDLE_OUT,
            "Usage: vexil [-n] [-s] [-i] [-d] [-f makefile] [target ...]\n"
            "  -n         display the command lines of out-of-date targets without running them\n"
            "  -s         run every command line through COMSPEC (/bin/sh without one)\n"
            "  -i         go on when a program ends with a non-zero exit code\n"
            "  -d         diagnostics: the parser's trace, the rule database and the search path\n"
            "  -f file    read file instead of makefile\n"
            "  --help     print this summary\n"
            "  --version  print the version and the licence\n"
            "Options are one letter each, in either case, one per argument. Without a target the\n"
            "first target of the makefile is made. The manual page vexil(1) tells the rest.\n");
        return true;
    }
    if (text_equal(arg, "--version")) {
        say(HANDLE_OUT, "vexil %s, released under the MIT licence: Copyright (c) 2026 the VEXIL developers\n",
            VEXIL_VERSION);
        return true;
    }
#endif
    return false;
}

bool is_option(const char* arg) { return arg[0] == '-'; }

bool is_f_option(const char* arg) {
    return arg[0] == '-' && (arg[1] == 'f' || arg[1] == 'F') && arg[2] == '\0';
}

// Raises the flag of one option letter (or counts a pending -f); false for no option.
bool take_option(char letter, int& pending_f) {
    switch (letter) {
        case 'n':
        case 'N': ++flag_n; return true;
        case 's':
        case 'S': ++flag_s; return true;
        case 'i':
        case 'I': ++flag_i; return true;
        case 'd':
        case 'D': ++flag_d; return true;
        case 'f':
        case 'F': ++pending_f; return true;
        default: return false;
    }
}

// First pass: validates every option, raises the flags and returns the makefile name, or
// nullptr once --help or --version has been answered, which ends the run.
const char* read_options(int argc, char** argv) {
    const char* makefile = "makefile";
    int pending_f = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!is_option(arg)) {
            if (pending_f) {
                makefile = arg;
                pending_f = 0;
            }
            continue;
        }
        if (text_length(arg) != 2 || !take_option(arg[1], pending_f)) {
            if (answer_help_option(arg)) return nullptr;
            halt("Halting - invalid option: %s\n", arg);
        }
    }
    if (pending_f) halt("Halting - filename for -f option missing\n");
    return makefile;
}

void make_requested(const char* name) {
    if (!make_target(name)) say(HANDLE_ERR, "%s  Already up to date\n", name);
}

// Second pass: makes every target name in order; false when none was named.
bool make_named_targets(int argc, char** argv) {
    bool named = false;
    int pending_f = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (is_option(arg)) {
            if (is_f_option(arg)) ++pending_f;
        } else if (pending_f) {
            pending_f = 0;
        } else if (!text_contains(arg, '=')) {
            named = true;
            make_requested(arg);
        }
    }
    return named;
}

}  // namespace

int vexil_main(int argc, char** argv) {
    say(HANDLE_OUT, "%s\n", banner);
    const char* makefile = read_options(argc, argv);
    // Only a platform that answers --help and --version ends here; the constant drops the
    // test elsewhere.
    if (HELP_OPTIONS && !makefile) return 0;
    if (!import_environment()) halt("Halting - cannot access environment\n");
    search_path_table[0] = "";
    build_search_path(1);
    if (parse_makefile(makefile)) halt("Halting - Makefile contains syntax errors\n");
    if (flag_d)
        for (int i = 0; search_path_table[i]; ++i)
            say(HANDLE_OUT, "PATH part %d = %s\n", i, search_path_table[i]);
    foresee_dependents();
    if (!make_named_targets(argc, argv)) {
        if (!target_list)
            halt(
                "Halting - The user did not specify a target and the\n"
                "    makefile did not contain a target\n");
        make_requested(target_list->name);
    }
    return 0;
}

void reset_core() {
    reset_flags();
    reset_rules();
    reset_search_path();
    reset_engine();
}
