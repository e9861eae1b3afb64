// Program launch on the host: a start of the resolved program file (no PATH search) with
// the command tail split into arguments, then a wait, during which job_signals deals with
// the signals that reach VEXIL; the child starts with the signal mask VEXIL had and every
// signal as VEXIL was started with it, but those job_signals names, which start at their
// default. The child shares VEXIL's memory until its exec, as posix_spawn's does, but sets
// only those dispositions: they include every signal VEXIL handles, so that no handler of
// VEXIL's can run in it, and posix_spawn's reset of every signal one by one costs more than
// the rest of the start. The read-ahead ends before the start,
// so that no worker is alive or holds a process slot while the program runs; every launch
// drops the cached directory listings, since the child may have changed any directory.
// Lines for the processor run as PROCESSOR -c -- LINE, with /bin/sh where COMSPEC names none:
// the "--" ends the shell's options, so a line that begins with "-" is read as a line. A
// file that the kernel refuses as no program (a script without "#!") runs as a script of
// /bin/sh, as execvp has it.
#include "platform/launch.h"

#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "os/host/jobs/job_signals.h"
#include "os/host/jobs/jobs.h"
#include "os/host/names/names.h"
#include "os/host/read_ahead/read_ahead.h"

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

const LaunchStatus NOT_STARTED = {false, 0};

// The code of a wait status.
uint32_t code_of(int wait_status) {
    if (WIFEXITED(wait_status)) return static_cast<uint32_t>(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) {
        int signal_number = WTERMSIG(wait_status);
        return (signal_number == SIGINT ? INTERRUPTED_END : ABNORMAL_END) +
               static_cast<uint32_t>(signal_number);
    }
    return ABNORMAL_END;
}

// The shell that runs a file the kernel refuses as no program (one without "#!"), as
// execvp does, and the lines for the processor where COMSPEC names none.
const char SHELL[] = "/bin/sh";

// What the child needs for its exec, and the error of an exec that failed.
struct Start {
    const char* program;
    char** argv;  // argv[-1] is SHELL, for the shell's run of a script
    const sigset_t* mask;
    const DefaultSignals* defaults;
    int error;
};

// The child's part, with system calls alone: it shares VEXIL's memory and its thread's
// errno until the exec. The kernel's sigaction takes no restorer for SIG_DFL.
int start_program(void* argument) {
    Start& start = *static_cast<Start*>(argument);
    struct {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        unsigned long mask;
    } to_default = {SIG_DFL, 0, nullptr, 0};
    for (unsigned i = 0; i < start.defaults->count; ++i)
        syscall(SYS_rt_sigaction, start.defaults->numbers[i], &to_default, nullptr, sizeof to_default.mask);
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, start.mask, nullptr, sizeof to_default.mask);
    long error = syscall(SYS_execve, start.program, start.argv, host_environment());
    if (error < 0 && errno == ENOEXEC) {
        // The shell reads the file by its path: SHELL PROGRAM ARGUMENTS.
        start.argv[0] = const_cast<char*>(start.program);
        error = syscall(SYS_execve, SHELL, start.argv - 1, host_environment());
    }
    start.error = error < 0 ? errno : ENOEXEC;
    syscall(SYS_exit, 127);
    return 127;
}

// The child's stack until its exec: VEXIL waits meanwhile, so one serves every start.
alignas(16) char start_stack[64 * 1024];

// Starts the program, VEXIL suspended until its exec: its pid, or -1 with errno set.
pid_t start_child(Start& start) {
    start.error = 0;
    pid_t child =
        clone(start_program, start_stack + sizeof start_stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    if (child < 0 || !start.error) return child;
    waitpid(child, nullptr, 0);
    errno = start.error;
    return -1;
}

LaunchStatus spawn_and_wait(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(SHELL));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    hold_job_signals();
    Start start = {program.c_str(), argv.data() + 1, program_signal_mask(), &program_default_signals(), 0};
    pid_t child = start_child(start);
    // Only the program's start needs the slot of the process that tells signals apart.
    if (child < 0 && errno == EAGAIN && free_a_process_slot()) child = start_child(start);
    LaunchStatus status = NOT_STARTED;
    if (child > 0) {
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
    return launch(path && *path ? path : SHELL, {"-c", "--", line ? line : ""});
}
