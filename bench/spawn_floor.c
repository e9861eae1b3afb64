/* The floor of the out-of-date workload: starts PROGRAM COUNT times with posix_spawn, with
 * the arguments the makefiles give it, and waits for each, as a launcher that does nothing
 * else would. Exits non-zero when a start or a program fails. */
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: spawn_floor COUNT PROGRAM\n");
        return 2;
    }
    int count = atoi(argv[1]);
    for (int i = 0; i < count; ++i) {
        char name[16];
        snprintf(name, sizeof name, "c%04d", i);
        char* args[] = {argv[2], "-c", name, NULL};
        pid_t pid;
        int status;
        if (posix_spawn(&pid, argv[2], NULL, NULL, args, environ) != 0) return 1;
        if (waitpid(pid, &status, 0) != pid || status != 0) return 1;
    }
    return 0;
}
