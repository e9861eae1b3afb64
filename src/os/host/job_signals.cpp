// The signals stay blocked for the whole launch and the wait takes them with sigwaitinfo,
// the program's end (SIGCHLD) among them, so none is lost between a check and the sleep and
// no handler runs. SIGINT and SIGCHLD are set to their defaults meanwhile, as an ignored
// signal may be discarded even when blocked: an interrupt is taken even when VEXIL was
// started with it ignored (a background job of a script is), since the program starts with
// the default for it. SIGTERM, SIGHUP or SIGQUIT that VEXIL was started with ignored (nohup,
// a script's background job) stays ignored: it is not held.
#include "os/host/job_signals.h"

#include <errno.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include "os/host/process_tree.h"

namespace {

// The signals that end the build once the program has ended: passed on while it runs.
const int ending_signals[] = {SIGTERM, SIGHUP, SIGQUIT};

sigset_t saved_mask;
sigset_t awaited;  // what the wait takes: SIGINT, SIGCHLD, and the ending signals unless ignored
struct sigaction saved_interrupt, saved_child;
int ending_signal;  // SIGTERM, SIGHUP or SIGQUIT once one came

void set_action(int signal_number, void (*handler)(int), struct sigaction* old) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, old);
}

}  // namespace

void hold_job_signals() {
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGINT);
    sigaddset(&awaited, SIGCHLD);
    // Held, an ignored signal could be kept pending and taken.
    for (int signal_number : ending_signals) {
        struct sigaction now;
        sigaction(signal_number, nullptr, &now);
        if (now.sa_handler != SIG_IGN) sigaddset(&awaited, signal_number);
    }
    sigprocmask(SIG_BLOCK, &awaited, &saved_mask);
    ending_signal = 0;
    set_action(SIGINT, SIG_DFL, &saved_interrupt);
    // Under SIG_IGN the program would be reaped unseen and its status lost.
    set_action(SIGCHLD, SIG_DFL, &saved_child);
}

const sigset_t* program_signal_mask() { return &saved_mask; }

bool wait_for_job(pid_t program, int* wait_status) {
    for (;;) {
        pid_t waited = waitpid(program, wait_status, WNOHANG);
        if (waited == program) return true;
        if (waited < 0 && errno != EINTR) return false;
        siginfo_t info;
        int signal_number = sigwaitinfo(&awaited, &info);
        if (signal_number <= 0 || signal_number == SIGCHLD) continue;
        if (signal_number != SIGINT) ending_signal = signal_number;
        // The kernel sends the terminal's signals (Ctrl-C, a hangup) to the whole foreground
        // process group, the program among it: passing them on would deliver them twice.
        if (info.si_code != SI_KERNEL) signal_program_and_descendants(program, signal_number);
    }
}

void release_job_signals() {
    sigaction(SIGINT, &saved_interrupt, nullptr);
    sigaction(SIGCHLD, &saved_child, nullptr);
    // One that came after the program's end is still pending: VEXIL ends by it all the same.
    sigset_t pending;
    sigpending(&pending);
    for (int signal_number : ending_signals)
        if (!ending_signal && sigismember(&awaited, signal_number) && sigismember(&pending, signal_number))
            ending_signal = signal_number;
    if (ending_signal) {
        // As a Unix tool ends on a termination request: by the signal itself, so that the
        // caller sees it; a Ctrl-\ that stops the build leaves no core file of VEXIL's.
        prctl(PR_SET_DUMPABLE, 0);
        set_action(ending_signal, SIG_DFL, nullptr);
        raise(ending_signal);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, ending_signal);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
    }
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
}
