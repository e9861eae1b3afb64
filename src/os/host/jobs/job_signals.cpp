// The signals stay blocked for the whole launch and the wait takes them with sigtimedwait,
// the program's end (SIGCHLD) among them, so none is lost between a check and the sleep and
// no handler runs. An ignored signal may be discarded even when blocked, so SIGCHLD is set
// to its default meanwhile. A signal VEXIL was started with ignored stays ignored, in VEXIL
// and in every program, as a shell and GNU make leave it (a script's background job is
// started with SIGINT and SIGQUIT ignored, and so survives the terminal's keys): it is not
// held, and the program starts with it ignored.
//
// While no program runs, SIGINT, SIGTERM, SIGHUP and SIGQUIT end VEXIL through a handler,
// which ends and reaps the witness first and leaves no core file. VEXIL ends by the signal
// itself, so that its caller sees it, or, where the signal cannot end it (as the init of a
// PID namespace, which takes only the signals it handles), by an exit with 128 plus its
// number, as a shell reports such an end.
//
// What is passed on: the kernel marks a signal from the terminal, and the witness holds one
// sent to the whole group. Deliveries of one signal within a moment of the first are one
// request, as timeout(1) sends its signal to VEXIL and then to the group: when the moment is
// over, the request is passed on unless one of them reached the group. VEXIL is the
// subreaper of the programs' offspring, so the wait reaps every child that ends.
#include "os/host/jobs/job_signals.h"

#include <errno.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "os/host/jobs/group_witness.h"
#include "os/host/jobs/jobs.h"
#include "os/host/jobs/process_tree.h"
#include "os/host/system/system.h"

namespace {

// The signals passed on, and what each does to VEXIL.
struct PassedOn {
    int number;
    bool ends_vexil;  // VEXIL runs nothing more after the program and ends by it
};
const PassedOn PASSED_ON[] = {
    {SIGINT, false},
    {SIGTERM, true},
    {SIGHUP, true},
    {SIGQUIT, true},
};
const unsigned PASSED_ON_COUNT = sizeof PASSED_ON / sizeof PASSED_ON[0];

// How long after a delivery of a signal another one counts as the same request.
const long MOMENT_NS = 100 * 1000 * 1000;

// The request of one signal of PASSED_ON, open for a moment from its first delivery.
struct Request {
    bool open;
    bool reached_group;  // one of its deliveries reached the whole group
    long long until;     // on the monotonic clock
};

sigset_t saved_mask;
sigset_t awaited;  // what the wait takes: SIGCHLD and the signals passed on that are held
bool started_ignored[PASSED_ON_COUNT];  // VEXIL was started with it ignored
DefaultSignals to_default;
// SIGCHLD's disposition before the first launch, read then: no launch changes it for good.
bool child_read, child_ignored;
struct sigaction saved_child;
Request requests[PASSED_ON_COUNT];
int ending_signal;  // the last one that ends VEXIL, once one came
bool offspring_kept;

void set_action(int signal_number, void (*handler)(int), struct sigaction* old) {
    struct sigaction action = {};
    action.sa_handler = handler;
    // A handler runs with every signal blocked: it ends VEXIL, and nothing may interrupt that.
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, old);
}

// Ends VEXIL by signal_number: the witness ended and reaped first, no core file, and an exit
// where the signal does not end the process. Async-signal-safe.
[[noreturn]] void end_by(int signal_number) {
    end_witness();
    prctl(PR_SET_DUMPABLE, 0);
    set_action(signal_number, SIG_DFL, nullptr);
    raise(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal_number);
}

void end_by_handler(int signal_number) { end_by(signal_number); }

void take(int signal_number, const siginfo_t& info) {
    for (unsigned i = 0; i < PASSED_ON_COUNT; ++i) {
        if (PASSED_ON[i].number != signal_number) continue;
        if (PASSED_ON[i].ends_vexil) ending_signal = signal_number;
        Request& request = requests[i];
        if (!request.open) request = {true, false, monotonic_ns() + MOMENT_NS};
        if (info.si_code == SI_KERNEL) request.reached_group = true;
    }
}

// Closes request i: its signal goes to the program (0 when it has ended) and its offspring
// unless it reached the group. The witness is asked in any case, to take its copy.
void settle(unsigned i, pid_t program) {
    requests[i].open = false;
    bool witnessed = witness_took(PASSED_ON[i].number);
    if (!requests[i].reached_group && !witnessed)
        signal_offspring(program, PASSED_ON[i].number, witness_pid());
}

// Settles the requests whose moment is over, or all of them; the time to the end of the
// next moment in left, false when no request is open.
bool settle_due(pid_t program, bool all, timespec* left) {
    long long at = monotonic_ns(), next = -1;
    for (unsigned i = 0; i < PASSED_ON_COUNT; ++i) {
        if (!requests[i].open) continue;
        long long until = requests[i].until;
        if (all || until <= at)
            settle(i, program);
        else if (next < 0 || until < next)
            next = until;
    }
    if (next < 0) return false;
    *left = timespec_of(next - at);
    return true;
}

enum Reaped { RUNNING, ENDED, LOST };

// Reaps every child that has ended: the program, the witness or an orphan of its offspring.
Reaped reap(pid_t program, int* wait_status) {
    for (;;) {
        int status;
        pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended == program) {
            *wait_status = status;
            return ENDED;
        }
        if (ended > 0) {
            witness_reaped(ended);
        } else if (ended == 0) {
            return RUNNING;
        } else if (errno != EINTR) {
            return LOST;
        }
    }
}

}  // namespace

void take_start_signals() {
    sigset_t requests_set, before;
    sigemptyset(&requests_set);
    for (const PassedOn& passed : PASSED_ON) sigaddset(&requests_set, passed.number);
    // Blocked meanwhile, so that none arrives while the handler stands in for an ignore.
    sigprocmask(SIG_BLOCK, &requests_set, &before);
    for (unsigned i = 0; i < PASSED_ON_COUNT; ++i) {
        struct sigaction old;
        set_action(PASSED_ON[i].number, end_by_handler, &old);
        started_ignored[i] = old.sa_handler == SIG_IGN;
        if (started_ignored[i])
            sigaction(PASSED_ON[i].number, &old, nullptr);
        else
            to_default.numbers[to_default.count++] = PASSED_ON[i].number;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // A closed pipe on standard output must not end VEXIL: its write errors are ignored.
    struct sigaction old;
    set_action(SIGPIPE, SIG_IGN, &old);
    if (old.sa_handler != SIG_IGN) to_default.numbers[to_default.count++] = SIGPIPE;
}

void hold_job_signals() {
    if (!offspring_kept) {
        keep_offspring();
        offspring_kept = true;
    }
    if (!child_read) {
        sigaction(SIGCHLD, nullptr, &saved_child);
        child_ignored = saved_child.sa_handler == SIG_IGN;
        child_read = true;
    }
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGCHLD);
    for (unsigned i = 0; i < PASSED_ON_COUNT; ++i) {
        if (!started_ignored[i]) sigaddset(&awaited, PASSED_ON[i].number);
        requests[i].open = false;
    }
    sigprocmask(SIG_BLOCK, &awaited, &saved_mask);
    start_witness();
    ending_signal = 0;
    note_children_before_start(witness_pid());
    // Under SIG_IGN the program would be reaped unseen and its status lost. It starts with
    // the default, as under a shell or GNU make, which need SIGCHLD as VEXIL does.
    if (child_ignored) set_action(SIGCHLD, SIG_DFL, nullptr);
}

const sigset_t* program_signal_mask() { return &saved_mask; }

const DefaultSignals& program_default_signals() { return to_default; }

bool wait_for_job(pid_t program, int* wait_status) {
    // A program just started has not ended: the first reap follows the first signal.
    for (bool started_now = true;; started_now = false) {
        Reaped reaped = started_now ? RUNNING : reap(program, wait_status);
        timespec left;
        if (reaped != RUNNING) {
            settle_due(0, true, &left);
            return reaped == ENDED;
        }
        bool timed = settle_due(program, false, &left);
        siginfo_t info;
        int signal_number = sigtimedwait(&awaited, &info, timed ? &left : nullptr);
        if (signal_number > 0 && signal_number != SIGCHLD) take(signal_number, info);
    }
}

void release_job_signals() {
    if (child_ignored) sigaction(SIGCHLD, &saved_child, nullptr);
    // One that came after the program's end is still pending: VEXIL ends by it all the same.
    sigset_t pending;
    sigpending(&pending);
    for (unsigned i = 0; i < PASSED_ON_COUNT; ++i) {
        int number = PASSED_ON[i].number;
        if (!ending_signal && PASSED_ON[i].ends_vexil && sigismember(&awaited, number) &&
            sigismember(&pending, number))
            ending_signal = number;
    }
    // As a Unix tool ends on a termination request: by the signal itself, so that the
    // caller sees it; a Ctrl-\ that stops the build leaves no core file of VEXIL's.
    if (ending_signal) end_by(ending_signal);
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
}

bool free_a_process_slot() { return end_witness(); }
