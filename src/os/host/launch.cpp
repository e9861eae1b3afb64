// Program launch on the host: posix_spawn (no PATH search) of the resolved program file with
// the command tail split into arguments, then a wait, during which job_signals deals with
// the signals that reach VEXIL; the child starts with the default dispositions of SIGINT,
// SIGQUIT and SIGPIPE and the signal mask VEXIL had. The read-ahead ends before the start,
// so that no worker is alive or holds a process slot while the program runs; every launch
// drops the cached directory listings, since the child may have changed any directory.
// Lines for the processor run as PROCESSOR -c LINE, with /bin/sh where COMSPEC names none.
#include "platform/launch.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "os/host/dir_listing.h"
#include "os/host/host_environment.h"
#include "os/host/host_path.h"
#include "os/host/job_signals.h"
#include "os/host/stamps_ahead.h"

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

enum : uint32_t { ABNORMAL_END = 0x200, INTERRUPTED = 0x100 };

const LaunchStatus NOT_STARTED = {false, 0};

// The code of a wait status.
uint32_t code_of(int wait_status) {
    if (WIFEXITED(wait_status)) return static_cast<uint32_t>(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) {
        int signal_number = WTERMSIG(wait_status);
        return (signal_number == SIGINT ? INTERRUPTED : ABNORMAL_END) + static_cast<uint32_t>(signal_number);
    }
    return ABNORMAL_END;
}

LaunchStatus spawn_and_wait(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return NOT_STARTED;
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
    // Only the program's start needs the slot of the process that tells signals apart.
    if (error == EAGAIN && free_a_process_slot())
        error = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), host_environment());
    posix_spawnattr_destroy(&attributes);
    LaunchStatus status = NOT_STARTED;
    if (error == 0) {
        int wait_status;
        // A child that started but whose end cannot be read counts as an abnormal end.
        status = {true, wait_for_job(child, &wait_status) ? code_of(wait_status) : ABNORMAL_END};
    }
    release_job_signals();
    return status;
}

LaunchStatus launch(const char* path, std::vector<std::string> args) {
    end_read_ahead();
    std::string program;
    LaunchStatus status = NOT_STARTED;
    if (path && *path && resolve_host_path(path, &program)) {
        args.insert(args.begin(), path);
        status = spawn_and_wait(program, args);
    }
    invalidate_listings();
    return status;
}

}  // namespace

LaunchStatus launch_program(const char* path, const char* tail) {
    return launch(path, split_tail(tail ? tail : ""));
}

LaunchStatus launch_processor(const char* path, const char* line) {
    return launch(path && *path ? path : "/bin/sh", {"-c", line ? line : ""});
}
