/* The no-listing floor of the no-op workload: one stat of each distinct name, as written,
 * of the file given as the first argument (one name a line). With a second argument of N
 * the stats are shared by N threads: the starting one and N-1 workers, each pinned to a
 * distinct processor the process may use other than the one it starts on (fewer when there
 * are not so many). Exits non-zero when the names cannot be read. */
#define _GNU_SOURCE
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

enum { MAX_WORKERS = 63, RUN = 16 };

static char** names;
static unsigned count;
static atomic_uint next_name;

static void* work(void* unused) {
    (void)unused;
    struct stat st;
    for (;;) {
        unsigned first = atomic_fetch_add(&next_name, RUN);
        if (first >= count) return NULL;
        for (unsigned i = first; i < first + RUN && i < count; ++i) stat(names[i], &st);
    }
}

static int compare(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

int main(int argc, char** argv) {
    FILE* in = argc > 1 ? fopen(argv[1], "r") : NULL;
    if (!in) return 1;
    static char line[256];
    unsigned room = 1024;
    names = malloc(room * sizeof *names);
    while (fgets(line, sizeof line, in)) {
        line[strcspn(line, "\n")] = '\0';
        if (count == room) names = realloc(names, (room *= 2) * sizeof *names);
        names[count++] = strdup(line);
    }
    fclose(in);
    /* Distinct names only; the order does not change what a stat costs. */
    qsort(names, count, sizeof *names, compare);
    unsigned distinct = 0;
    for (unsigned i = 0; i < count; ++i)
        if (!distinct || strcmp(names[i], names[distinct - 1]) != 0) names[distinct++] = names[i];
    count = distinct;

    int wanted = argc > 2 ? atoi(argv[2]) - 1 : 0;
    if (wanted > MAX_WORKERS) wanted = MAX_WORKERS;
    pthread_t workers[MAX_WORKERS];
    int started = 0;
    cpu_set_t allowed;
    if (wanted > 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        int here = sched_getcpu();
        for (int cpu = 0; cpu < CPU_SETSIZE && started < wanted; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed) || cpu == here) continue;
            pthread_attr_t attributes;
            pthread_attr_init(&attributes);
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pthread_attr_setaffinity_np(&attributes, sizeof one, &one);
            pthread_attr_setstacksize(&attributes, 64 * 1024);
            if (pthread_create(&workers[started], &attributes, work, NULL) == 0) ++started;
            pthread_attr_destroy(&attributes);
        }
    }
    work(NULL);
    for (int i = 0; i < started; ++i) pthread_join(workers[i], NULL);
    return 0;
}
