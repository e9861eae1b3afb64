// One pass over /proc/<pid>/stat gives every process's parent and group. A process that
// forked just before it was signalled has a child the pass did not see, so passes are made
// until one finds no process that has not been signalled; as VEXIL is a subreaper, such a
// child stays VEXIL's offspring even when its parent has ended meanwhile. A process that
// has a fatal signal pending forks no more, so the passes end.
#include "os/host/jobs/process_tree.h"

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "os/host/system/system.h"

namespace {

// Passes made at most, against a process that catches the signal and forks on.
const int MAX_PASSES = 16;

struct ProcessLink {
    pid_t pid, parent, group;
    unsigned long long start;  // clock ticks since boot
};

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

// The program's offspring in VEXIL's group, program included, that are not in signalled:
// the descendants of the program and of the orphans VEXIL took on that started since it.
std::vector<pid_t> unsignalled(pid_t program, unsigned long long since, pid_t spared,
                               const std::vector<pid_t>& signalled) {
    std::vector<ProcessLink> links = all_processes();
    std::vector<pid_t> offspring, found;
    pid_t vexil = getpid(), group = getpgrp();
    for (const ProcessLink& link : links)
        if (link.parent == vexil && (link.pid == program || (link.pid != spared && link.start >= since)))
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

void signal_offspring(pid_t program, unsigned long long since, int signal_number, pid_t spared) {
    std::vector<pid_t> signalled;
    if (program) {
        kill(program, signal_number);
        signalled.push_back(program);
    }
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        std::vector<pid_t> found = unsignalled(program, since, spared, signalled);
        if (found.empty()) break;
        for (pid_t pid : found) kill(pid, signal_number);
        signalled.insert(signalled.end(), found.begin(), found.end());
    }
}
