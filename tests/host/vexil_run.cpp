// VEXIL runs in a process group of its own, so that a run past the safety limit is ended
// together with the programs it started, and nothing else.
#include "vexil_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

const int SAFETY_LIMIT_SECONDS = 20;

std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: only async-signal-safe calls until execve.
[[noreturn]] void become_vexil(const std::string& dir, const std::string& out, const std::string& err,
                               char** argv, char** envp) {
    setpgid(0, 0);
    int in_fd = open("/dev/null", O_RDONLY);
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(dir.c_str()) != 0 || dup2(in_fd, 0) < 0 ||
        dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0)
        _exit(127);
    execve(argv[0], argv, envp);
    _exit(127);
}

// Waits for the child; false when the safety limit passed first (the child is then killed).
bool wait_within_limit(pid_t pid, int& status) {
    struct timespec pause = {0, 5 * 1000 * 1000};
    time_t give_up = time(nullptr) + SAFETY_LIMIT_SECONDS;
    while (time(nullptr) < give_up) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return false;
        nanosleep(&pause, nullptr);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace

RunOutcome run_vexil(const std::vector<std::string>& args, const std::vector<std::string>& env, const Sandbox& box) {
    std::vector<std::string> argv_texts{VEXIL_BINARY};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = env;
    std::vector<char*> argv = c_strings(argv_texts);
    std::vector<char*> envp = c_strings(env_texts);
    std::string out_path = box.private_path("stdout");
    std::string err_path = box.private_path("stderr");

    RunOutcome outcome;
    if (access(argv[0], X_OK) != 0) {
        outcome.problem = std::string("no runnable vexil at ") + argv[0];
        return outcome;
    }
    pid_t pid = fork();
    if (pid < 0) {
        outcome.problem = std::string("fork failed: ") + std::strerror(errno);
        return outcome;
    }
    if (pid == 0) become_vexil(box.case_dir(), out_path, err_path, argv.data(), envp.data());
    setpgid(pid, pid);  // also here, so that a kill never misses the group
    int status = 0;
    bool ended = wait_within_limit(pid, status);
    outcome.out = read_whole_file(out_path);
    outcome.err = read_whole_file(err_path);
    if (!ended) {
        outcome.problem = "still running after " + std::to_string(SAFETY_LIMIT_SECONDS) + " s; killed";
    } else if (WIFSIGNALED(status)) {
        outcome.problem = std::string("ended by signal ") + strsignal(WTERMSIG(status));
    } else {
        outcome.exit_code = WEXITSTATUS(status);
    }
    return outcome;
}
