// The processes the started programs have started in turn, found through /proc.
#pragma once
#include <sys/types.h>

// Makes VEXIL the parent of every orphan among them (a child subreaper), so that a process
// whose parent ends still counts among VEXIL's offspring while VEXIL runs.
void keep_offspring();

// Sends signal_number to program (0 when it has been reaped), started at boot tick since,
// and to every process it started, and they in turn, that is still in VEXIL's process group
// (the processes a Ctrl-C from the terminal would reach), orphans VEXIL took on among them,
// but not spared. Where /proc cannot be read, only program gets it.
void signal_offspring(pid_t program, unsigned long long since, int signal_number, pid_t spared);
