// The jobs room of the host adapter: starting programs and waiting for them, the signals
// that reach VEXIL meanwhile, the witness and the process tree, and the environment every
// program receives. It uses the names room to find a program's file.
#pragma once

// Records env (a NULL-terminated table of NAME=value strings) as the environment the
// environment service reads and every started program receives; nullptr returns to the live
// environ, which is also used when nothing was recorded. Main thread only.
void record_environment(char** env);

// The table in use: the recorded one, or environ.
char** host_environment();
