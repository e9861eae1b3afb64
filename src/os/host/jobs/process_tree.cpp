// One pass over /proc/<pid>/stat gives every process's parent and group. A process that
// forked just before it was signalled has a child the pass did not see, so passes are made
// until one finds no process that has not been signalled; as VEXIL is a subreaper, such a
// child stays VEXIL's offspring even when its parent has ended meanwhile. A process that
// has a fatal signal pending forks no more, so the passes end.
//
// An orphan VEXIL took on has lost its ancestry, so the program's are told apart from those
// of earlier programs (daemons, say) by the children VEXIL had just before the program
// started, each known by its pid and start: those are not the program's, and every other
// child but the program and the witness came to VEXIL since, as an orphan of the program's
// offspring. One that an earlier orphan started and left while the program ran counts as the
// program's too: nothing tells it apart any more.
#include "os/host/jobs/process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/host/system/system.h"

namespace {

// Passes made at most, against a process that catches the signal and forks on.
const int MAX_PASSES = 16;

struct ProcessLink {
    pid_t pid, parent, group;
    unsigned long long start;  // clock ticks since boot
};

// VEXIL's children just before the program started, but the spared one; known is false
// where they could not be read, and no orphan is then taken for the program's.
std::vector<ProcessLink> before_start;
bool before_start_known;

// Parent, group and start from /proc/<pid>/stat: after the name, "state ppid pgrp ...", the
// start the 22nd field.
bool read_link(pid_t pid, ProcessLink* link) {
    char fields[512];
    int parent, group;
    char state;
    unsigned long long start;
    if (!read_process_stat(pid, fields, sizeof fields) ||
        sscanf(fields, "%c %d %d %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu",
               &state, &parent, &group, &start) != 4)
        return false;
    *link = {pid, static_cast<pid_t>(parent), static_cast<pid_t>(group), start};
    return true;
}

std::vector<ProcessLink> all_processes() {
    std::vector<ProcessLink> links;
    DIR* proc = opendir("/proc");
    if (!proc) return links;
    while (const dirent* entry = readdir(proc)) {
        char* end;
        long pid = strtol(entry->d_name, &end, 10);
        ProcessLink link;
        if (*end == '\0' && pid > 0 && read_link(static_cast<pid_t>(pid), &link)) links.push_back(link);
    }
    closedir(proc);
    return links;
}

// Whether child, a child of VEXIL, came to it since the program started.
bool came_since_start(const ProcessLink& child) {
    if (!before_start_known) return false;
    for (const ProcessLink& before : before_start)
        if (before.pid == child.pid && before.start == child.start) return false;
    return true;
}

// The program's offspring in VEXIL's group, program included, that are not in signalled:
// the descendants of the program and of the orphans VEXIL took on since it started.
std::vector<pid_t> unsignalled(pid_t program, pid_t spared, const std::vector<pid_t>& signalled) {
    std::vector<ProcessLink> links = all_processes();
    std::vector<pid_t> offspring, found;
    pid_t vexil = getpid(), group = getpgrp();
    for (const ProcessLink& link : links)
        if (link.parent == vexil && (link.pid == program || (link.pid != spared && came_since_start(link))))
            offspring.push_back(link.pid);
    for (size_t i = 0; i < offspring.size(); ++i)
        for (const ProcessLink& link : links)
            if (link.parent == offspring[i]) offspring.push_back(link.pid);
    for (const ProcessLink& link : links)
        if (std::find(offspring.begin(), offspring.end(), link.pid) != offspring.end() &&
            (link.pid == program || link.group == group))
            found.push_back(link.pid);
    found.erase(
        std::remove_if(
            found.begin(), found.end(),
            [&](pid_t pid) { return std::find(signalled.begin(), signalled.end(), pid) != signalled.end(); }),
        found.end());
    return found;
}

}  // namespace

void keep_offspring() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void note_children_before_start(pid_t spared) {
    static const pid_t vexil = getpid();
    char path[48];
    snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(vexil));
    before_start.clear();
    int handle = open(path, O_RDONLY | O_CLOEXEC);
    before_start_known = handle >= 0;
    if (handle < 0) return;
    std::string pids;
    char chunk[512];
    for (ssize_t got; (got = read(handle, chunk, sizeof chunk)) > 0;)
        pids.append(chunk, static_cast<size_t>(got));
    close(handle);
    // "PID PID ... ": each but spared, known by its start (0 for one that has just ended).
    char* end;
    for (const char* p = pids.c_str(); *p; p = end) {
        long pid = strtol(p, &end, 10);
        if (end == p) break;
        if (pid == spared) continue;
        ProcessLink child = {static_cast<pid_t>(pid), 0, 0, 0};
        read_link(child.pid, &child);
        before_start.push_back(child);
    }
}

void signal_offspring(pid_t program, int signal_number, pid_t spared) {
    std::vector<pid_t> signalled;
    if (program) {
        kill(program, signal_number);
        signalled.push_back(program);
    }
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        std::vector<pid_t> found = unsignalled(program, spared, signalled);
        if (found.empty()) break;
        for (pid_t pid : found) kill(pid, signal_number);
        signalled.insert(signalled.end(), found.begin(), found.end());
    }
}
