// One pass over /proc/<pid>/stat gives every process's parent and group. The descendants
// are collected before any is signalled: a parent that ends hands its children to init,
// and they could no longer be told apart.
#include "os/host/process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace {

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

}  // namespace

void signal_program_and_descendants(pid_t program, int signal_number) {
    std::vector<ProcessLink> links = all_processes();
    std::vector<pid_t> job{program};
    std::vector<pid_t> in_group;
    pid_t group = getpgrp();
    for (size_t i = 0; i < job.size(); ++i)
        for (const ProcessLink& link : links)
            if (link.parent == job[i]) {
                job.push_back(link.pid);
                if (link.group == group) in_group.push_back(link.pid);
            }
    kill(program, signal_number);
    for (pid_t pid : in_group) kill(pid, signal_number);
}
