// The witness is forked at the first launch and kept for the run. It reads a signal number
// from its question pipe, takes that signal if it is pending, without waiting, and writes
// back whether it did. It keeps no file but its two pipes, and ends at the end of the
// question pipe, which only VEXIL writes, or with VEXIL by PR_SET_PDEATHSIG; VEXIL ends it
// at its exit and when a signal ends VEXIL, and reaps it then, so that it is left to no
// other process to reap.
#include "os/host/jobs/group_witness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A witness that does not answer within this time (stopped, say) is ended.
const int ANSWER_WAIT_MS = 1000;

pid_t witness;
bool given_up;                     // none could be started, or it was ended: no other is started
int questions = -1, answers = -1;  // VEXIL's ends of the pipes

// The witness's life, in the child of a fork: only calls that are safe there.
[[noreturn]] void answer_questions(pid_t vexil, int question_end, int answer_end) {
    sigset_t every;
    sigfillset(&every);
    sigprocmask(SIG_SETMASK, &every, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    prctl(PR_SET_NAME, "vexil-witness");  // what ps shows
    if (getppid() != vexil) _exit(0);
    int in = fcntl(question_end, F_DUPFD, 3), out = fcntl(answer_end, F_DUPFD, 3);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(0);
    close_range(2, ~0u, 0);
    for (;;) {
        unsigned char number;
        ssize_t got = read(0, &number, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) _exit(0);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, number);
        const timespec no_wait = {0, 0};
        unsigned char took = sigtimedwait(&one, nullptr, &no_wait) == number;
        if (write(1, &took, 1) != 1) _exit(0);
    }
}

void forget_witness() {
    close(questions);
    close(answers);
    questions = answers = -1;
    witness = 0;
    given_up = true;
}

// Below this many, a limit of the user's processes is one set for the build at hand (a
// container's, a test's), where a program's children may need every slot; a limit above it
// is a system's default, where one slot more or less tells nothing.
const rlim_t TIGHT_PROCESS_LIMIT = 4096;

// Whether a tight limit on the number of the user's processes (RLIMIT_NPROC) binds VEXIL;
// the kernel lets root's processes pass it.
bool process_limit_binds() {
    rlimit limit;
    return getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur < TIGHT_PROCESS_LIMIT && getuid() != 0;
}

// At VEXIL's exit, with every signal blocked, so that no handler that ends VEXIL finds the
// witness half ended.
void end_at_exit() {
    sigset_t every;
    sigfillset(&every);
    sigprocmask(SIG_BLOCK, &every, nullptr);
    end_witness();
}

}  // namespace

bool start_witness() {
    if (witness || given_up) return witness != 0;
    given_up = true;
    if (process_limit_binds()) return false;
    int question[2], answer[2];
    if (pipe2(question, O_CLOEXEC) != 0) return false;
    if (pipe2(answer, O_CLOEXEC) != 0) {
        close(question[0]);
        close(question[1]);
        return false;
    }
    pid_t vexil = getpid();
    pid_t child = fork();
    if (child == 0) answer_questions(vexil, question[0], answer[1]);
    close(question[0]);
    close(answer[1]);
    questions = question[1];
    answers = answer[0];
    if (child < 0) {
        forget_witness();
        return false;
    }
    witness = child;
    given_up = false;
    atexit(end_at_exit);
    return true;
}

bool witness_took(int signal_number) {
    if (!witness) return false;
    unsigned char number = static_cast<unsigned char>(signal_number), took = 0;
    pollfd ready = {answers, POLLIN, 0};
    if (write(questions, &number, 1) != 1 || poll(&ready, 1, ANSWER_WAIT_MS) != 1 ||
        read(answers, &took, 1) != 1) {
        end_witness();
        return false;
    }
    return took == 1;
}

bool end_witness() {
    if (!witness) return false;
    pid_t ended = witness;
    forget_witness();
    kill(ended, SIGKILL);
    while (waitpid(ended, nullptr, 0) < 0 && errno == EINTR) {}
    return true;
}

pid_t witness_pid() { return witness; }

void witness_reaped(pid_t pid) {
    if (pid && pid == witness) forget_witness();
}
