// The jobs room of the host adapter: starting programs and waiting for them, the signals
// that reach VEXIL, the witness and the process tree, and the environment every program
// receives. It uses the names room to find a program's file.
#pragma once

// Records env (a NULL-terminated table of NAME=value strings) as the environment the
// environment service reads and every started program receives; nullptr returns to the live
// environ, which is also used when nothing was recorded. Main thread only.
void record_environment(char** env);

// The table in use: the recorded one, or environ.
char** host_environment();

// Reads the dispositions VEXIL was started with and sets its own, before any other signal
// is dealt with: SIGPIPE ignored (a write to a closed pipe fails instead), and SIGINT,
// SIGTERM, SIGHUP and SIGQUIT, unless ignored, ending VEXIL as the jobs room does (its
// witness reaped first, no core file). Called first thing by main.
void take_start_signals();
