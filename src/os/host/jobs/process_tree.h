// The processes the started programs have started in turn, found through /proc.
#pragma once
#include <sys/types.h>

// Makes VEXIL the parent of every orphan among them (a child subreaper), so that a process
// whose parent ends still counts among VEXIL's offspring while VEXIL runs.
void keep_offspring();

// Notes VEXIL's children but spared, just before a program starts: orphans it took on from
// the programs before, and children it was started with, none of which descends from the
// program.
void note_children_before_start(pid_t spared);

// Sends signal_number to program (0 when it has been reaped) and to every process it started,
// and they in turn, that is still in VEXIL's process group (the processes a Ctrl-C from the
// terminal would reach): its descendants, and the orphans VEXIL took on since the program
// started, with theirs, but not spared. Where /proc cannot be read, only program gets it.
void signal_offspring(pid_t program, int signal_number, pid_t spared);
