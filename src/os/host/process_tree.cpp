// One pass over /proc/<pid>/stat gives every process's parent and group. A process that
// forked just before it was signalled has a child the pass did not see, so passes are made
// until one finds no process that has not been signalled; as VEXIL is a subreaper, such a
// child stays VEXIL's offspring even when its parent has ended meanwhile. A process that
// has a fatal signal pending forks no more, so the passes end.
#include "os/host/process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Passes made at most, against a process that catches the signal and forks on.
const int MAX_PASSES = 16;

struct ProcessLink {
    pid_t pid, parent, group;
};

// Parent and group from the text of /proc/<pid>/stat: "pid (name) state ppid pgrp ...".
// The name may hold blanks and parentheses, so the fields are read after the last ")".
bool read_link(pid_t pid, ProcessLink* link) {
    char path[32], text[512];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int handle = open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    ssize_t got = read(handle, text, sizeof text - 1);
    close(handle);
    if (got <= 0) return false;
    text[got] = '\0';
    const char* close_paren = strrchr(text, ')');
    int parent, group;
    char state;
    if (!close_paren || sscanf(close_paren + 1, " %c %d %d", &state, &parent, &group) != 3) return false;
    *link = {pid, static_cast<pid_t>(parent), static_cast<pid_t>(group)};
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

// VEXIL's offspring in its group, program included, that are not in signalled.
std::vector<pid_t> unsignalled(pid_t program, pid_t spared, const std::vector<pid_t>& signalled) {
    std::vector<ProcessLink> links = all_processes();
    std::vector<pid_t> offspring{getpid()};
    std::vector<pid_t> found;
    pid_t group = getpgrp();
    for (size_t i = 0; i < offspring.size(); ++i)
        for (const ProcessLink& link : links)
            if (link.parent == offspring[i] && link.pid != spared) {
                offspring.push_back(link.pid);
                if (link.pid == program || link.group == group) found.push_back(link.pid);
            }
    found.erase(
        std::remove_if(
            found.begin(), found.end(),
            [&](pid_t pid) { return std::find(signalled.begin(), signalled.end(), pid) != signalled.end(); }),
        found.end());
    return found;
}

}  // namespace

void keep_offspring() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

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
