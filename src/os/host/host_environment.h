// The environment of the host build: the table recorded at start-up, which the
// environment service reads and every started program receives.
#pragma once

// Records env (a NULL-terminated table of NAME=value strings); nullptr returns to the live
// environ, which is also used when nothing was recorded.
void record_environment(char** env);

// The table in use: the recorded one, or environ.
char** host_environment();
