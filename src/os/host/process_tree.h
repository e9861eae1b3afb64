// The processes the started programs have started in turn, found through /proc.
#pragma once
#include <sys/types.h>

// Makes VEXIL the parent of every orphan among them (a child subreaper), so that a process
// whose parent ends still counts among VEXIL's offspring while VEXIL runs.
void keep_offspring();

// Sends signal_number to program (0 when it has been reaped) and to every other process
// that descends from VEXIL and is still in VEXIL's process group, the processes a Ctrl-C from
// the terminal would reach, but spared. Where /proc cannot be read, only program gets it.
void signal_offspring(pid_t program, int signal_number, pid_t spared);
