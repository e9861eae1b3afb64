// Program launch on the host: posix_spawn (no PATH search) of the resolved program file with
// the command tail split into arguments, then a wait, during which job_signals deals with
// the signals that reach VEXIL; the child starts with the default dispositions of SIGINT,
// SIGQUIT and SIGPIPE and the signal mask VEXIL had. Every launch drops the cached directory
// listings, since the child may have changed any directory.
#include "platform/launch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "os/host/dir_listing.h"
#include "os/host/host_environment.h"
#include "os/host/host_path.h"
#include "os/host/job_signals.h"

namespace {

// Splits a command tail the way DOS C runtimes do: arguments are separated by runs of blanks
// and tabs, and a double-quoted stretch belongs to one argument, without its quotes.
std::vector<std::string> split_tail(const char* tail) {
    std::vector<std::string> args;
    std::string arg;
    bool in_arg = false, quoted = false;
    for (const char* p = tail; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            in_arg = true;
        } else if (!quoted && (*p == ' ' || *p == '\t')) {
            if (in_arg) args.push_back(arg);
            arg.clear();
            in_arg = false;
        } else {
            arg += *p;
            in_arg = true;
        }
    }
    if (in_arg) args.push_back(arg);
    return args;
}

// The launch status of a wait status.
int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) {
        int signal_number = WTERMSIG(wait_status);
        return (signal_number == SIGINT ? 0x100 : 0x200) + signal_number;
    }
    return 0x200;
}

int spawn_and_wait(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    hold_job_signals();
    posix_spawnattr_setsigmask(&attributes, program_signal_mask());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t child;
    // glibc reports a failed exec in the child (missing, not executable, no program image)
    // as posix_spawn's own error.
    int error = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), host_environment());
    posix_spawnattr_destroy(&attributes);
    int status = -1;
    if (error == 0) {
        int wait_status;
        // A child that started but whose end cannot be read counts as an abnormal end.
        status = wait_for_job(child, &wait_status) ? status_of(wait_status) : 0x200;
    }
    release_job_signals();
    return status;
}

int launch(const char* path, std::vector<std::string> args) {
    std::string program;
    int status = -1;
    if (path && *path && resolve_host_path(path, &program)) {
        args.insert(args.begin(), path);
        status = spawn_and_wait(program, args);
    }
    invalidate_listings();
    return status;
}

}  // namespace

int launch_program(const char* path, const char* tail) { return launch(path, split_tail(tail ? tail : "")); }

int launch_processor(const char* path, const char* line) { return launch(path, {"-c", line ? line : ""}); }
