// The foreseen patterns are statted by up to eight worker threads pinned to distinct
// processors other than the one the main thread is on. A lookup of a foreseen pattern takes
// its result, or claims and stats it itself when no worker has come to it yet, or waits a
// moment for the worker that is statting it, so that each is statted once. Patterns are
// known by their address: the core searches with the very texts it foresaw. The workers read
// the patterns in the order they were named from the start of the list, and from each place
// further on where the main thread had to stat one itself, since the evaluation takes a
// target's dependents and those of the rules for them in turn. They block every signal from
// their creation, so that each signal reaches the main thread, which deals with it as if no
// worker existed.
#include "os/host/read_ahead/read_ahead.h"

#include "platform/read_ahead.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "os/host/names/names.h"
#include "os/host/system/system.h"

namespace {

const unsigned MAX_WORKERS = 8;
// Below this many patterns, starting workers costs more than the stats they take over
// (bench/run.py's no-op rows show where); from here on eight gain the most.
const uint32_t FEWEST_NAMES = 256;
// How long the main thread waits for a worker's stat before making its own: longer than a
// stat takes, so that only a worker the system has set aside is not waited for.
const long long WAIT_NS = 20 * 1000;
const uint32_t FREE = 0xFFFFFFFFu;
const size_t WORKER_STACK = 64 * 1024;
const uint32_t RUN = 16;  // slots a worker takes at a time, so workers seldom meet
// Places in the list the workers read on from, the start of the list the first.
const unsigned MAX_STREAMS = 4;
// How long a program start waits for the workers to end. Each ends before its next stat,
// so only one caught in a stat on a slow or hung file system takes longer: it is then left
// to end by itself once that stat returns, and its data is never freed.
const long STOP_WAIT_NS = 200 * 1000 * 1000;

// PENDING is 0, so that the fresh zeroed pages of a new slot array need no writing.
enum : int { PENDING, TAKEN, DONE };

struct Slot {
    std::atomic<int> state;
    // Both written before the state is DONE: the pattern's shape and its stat_as_written.
    PatternShape shape;
    LookupStat result;
};

// The slots are fresh zeroed pages of their own (calloc clears what the heap held, and
// so touches it) and not written by the main thread, so that the workers, not it, take the
// page faults of their first writes; the patterns are read in place from
// the foreseen list, which is never reallocated while a worker may read it.
struct Ahead {
    const char* const* patterns = nullptr;
    Slot* slots = nullptr;
    size_t slots_size = 0;
    uint32_t count = 0;
    std::vector<uint32_t> table;  // open addressing on the pattern's address: a slot, or FREE
    // The next slot of each stream; streams holds how many are in use.
    std::atomic<uint32_t> next[MAX_STREAMS] = {};
    std::atomic<unsigned> streams{1};
    std::atomic<bool> stop{false};
    // The attributes of each worker's thread, the first's first: its stack, and the processor
    // it is pinned to from its start, before it runs anywhere else.
    pthread_attr_t attributes[MAX_WORKERS];
    unsigned workers = 0;
    ~Ahead() {
        for (unsigned i = 0; i < workers; ++i) pthread_attr_destroy(&attributes[i]);
        munmap(slots, slots_size);
    }
    pthread_t first;
    bool started = false;
    pthread_t others[MAX_WORKERS];  // the first worker's alone
    unsigned other_count = 0;
};

// Both live on the heap and are never destroyed, so that a process ending while workers
// still run never pulls their data from under them. The list is made at its first use, by
// when an allocation that fails halts the run as any other.
std::vector<const char*>* foreseen;  // every pattern foreseen while reading ahead may begin
size_t first_unread;                 // where the patterns still to be read ahead begin in it
Ahead* ahead;
ReadAhead mode = READ_AHEAD_SPARE;

bool claim(Slot& slot) {
    int expected = PENDING;
    return slot.state.compare_exchange_strong(expected, TAKEN, std::memory_order_acquire);
}

void fill(Slot& slot, const char* pattern) {
    slot.shape = shape_of(pattern);
    stat_as_written(pattern, slot.shape, &slot.result);
    slot.state.store(DONE, std::memory_order_release);
}

// Whether the worker's stat of slot ends within WAIT_NS.
bool ends_soon(const Slot& slot) {
    long long until = monotonic_ns() + WAIT_NS;
    for (unsigned turn = 1;; ++turn) {
        if (slot.state.load(std::memory_order_acquire) == DONE) return true;
        if (turn % 64 == 0 && monotonic_ns() > until) return false;
    }
}

// Each worker takes its runs from the streams in turn, until every stream has passed the end.
void* work(void* argument) {
    Ahead& a = *static_cast<Ahead*>(argument);
    for (unsigned turn = 0;; ++turn) {
        unsigned streams = a.streams.load(std::memory_order_acquire);
        uint32_t first = a.count;
        for (unsigned k = 0; k < streams && first >= a.count; ++k)
            first = a.next[(turn + k) % streams].fetch_add(RUN, std::memory_order_relaxed);
        if (first >= a.count) return nullptr;
        for (uint32_t i = first; i < first + RUN && i < a.count; ++i) {
            if (a.stop.load(std::memory_order_relaxed)) return nullptr;
            if (claim(a.slots[i])) fill(a.slots[i], a.patterns[i]);
        }
    }
}

// The main thread statted slot i itself: unless a stream is about there (within a run of
// every worker), a new one begins past it.
void follow(Ahead& a, uint32_t i) {
    unsigned streams = a.streams.load(std::memory_order_relaxed);
    if (!a.started || streams == MAX_STREAMS) return;
    const uint32_t near = RUN * MAX_WORKERS;
    for (unsigned k = 0; k < streams; ++k) {
        uint32_t next = a.next[k].load(std::memory_order_relaxed);
        if (next < i + 1 + near && i + 1 < next + near) return;
    }
    a.next[streams].store(i + 1, std::memory_order_relaxed);
    a.streams.store(streams + 1, std::memory_order_release);
}

// The first worker starts the others, so that the main thread goes on after one start.
void* work_first(void* argument) {
    Ahead& a = *static_cast<Ahead*>(argument);
    for (unsigned i = 1; i < a.workers; ++i) {
        pthread_t worker;
        if (a.stop.load(std::memory_order_relaxed) ||
            pthread_create(&worker, &a.attributes[i], work, &a) != 0)
            break;
        a.others[a.other_count++] = worker;
    }
    work(argument);
    for (unsigned i = 0; i < a.other_count; ++i) pthread_join(a.others[i], nullptr);
    return nullptr;
}

// Processors this process may use besides the one it runs on now, at most MAX_WORKERS.
std::vector<int> spare_processors() {
    std::vector<int> spare;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return spare;
    int here = sched_getcpu();
    for (int cpu = 0; cpu < CPU_SETSIZE && spare.size() < MAX_WORKERS; ++cpu)
        if (CPU_ISSET(cpu, &allowed) && cpu != here) spare.push_back(cpu);
    return spare;
}

// The table place of pattern's address: its slot, or the free place where it would go.
uint32_t* table_place(Ahead& a, const char* pattern) {
    size_t mask = a.table.size() - 1;
    size_t at =
        static_cast<size_t>((reinterpret_cast<uintptr_t>(pattern) * 0x9E3779B97F4A7C15u) >> 20) & mask;
    for (;; at = (at + 1) & mask) {
        uint32_t& place = a.table[at];
        if (place == FREE || a.patterns[place] == pattern) return &place;
    }
}

// Reading ahead begins, where workers pay: the slots of the foreseen patterns, the workers,
// the table.
void begin_reading_ahead() {
    std::vector<int> processors;
    size_t first = first_unread;
    first_unread = foreseen->size();
    if (first_unread - first >= (mode == READ_AHEAD_EVERY ? 1 : FEWEST_NAMES))
        processors = spare_processors();
    if (processors.empty()) return;
    // Reading ahead is a hint: without memory for its slots, none is read ahead.
    size_t slots_size = (first_unread - first) * sizeof(Slot);
    void* slots = mmap(nullptr, slots_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (slots == MAP_FAILED) return;
    ahead = new Ahead;
    Ahead& a = *ahead;
    a.count = static_cast<uint32_t>(first_unread - first);
    a.slots = static_cast<Slot*>(slots);
    a.slots_size = slots_size;
    a.patterns = foreseen->data() + first;
    for (int processor : processors) {
        pthread_attr_t& attributes = a.attributes[a.workers];
        if (pthread_attr_init(&attributes) != 0) break;
        ++a.workers;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        pthread_attr_setaffinity_np(&attributes, sizeof one, &one);
        pthread_attr_setstacksize(&attributes, WORKER_STACK);
    }
    if (a.workers) {
        // A thread starts with its creator's mask, and the first worker creates the others.
        sigset_t every, before;
        sigfillset(&every);
        pthread_sigmask(SIG_SETMASK, &every, &before);
        a.started = pthread_create(&a.first, &a.attributes[0], work_first, &a) == 0;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    // The table is the main thread's alone, so it is built while the workers already run.
    size_t size = 1;
    while (size < 2 * size_t{a.count}) size *= 2;
    a.table.assign(size, FREE);
    for (uint32_t i = 0; i < a.count; ++i) {
        uint32_t* place = table_place(a, a.patterns[i]);
        if (*place == FREE) *place = i;
    }
}

// The threads of this process, the 20th field of /proc/self/stat; 0 when it cannot be read.
unsigned thread_count() {
    char fields[512];
    if (!read_process_stat(0, fields, sizeof fields)) return 0;
    const char* p = fields;
    for (int field = 3; p && field < 20; ++field) p = strchr(p + 1, ' ');
    return p ? static_cast<unsigned>(strtoul(p + 1, nullptr, 10)) : 0;
}

// Whether the workers end within STOP_WAIT_NS: the first one, which joins the others, and
// then the kernel's release of each, which a join does not wait for and until which a
// thread still holds a process slot.
bool workers_ended(pthread_t first) {
    long long until = monotonic_ns() + STOP_WAIT_NS;
    timespec deadline = timespec_of(until);
    if (pthread_clockjoin_np(first, nullptr, CLOCK_MONOTONIC, &deadline) != 0) return false;
    const timespec pause = {0, 20 * 1000};
    while (thread_count() > 1 && monotonic_ns() < until) nanosleep(&pause, nullptr);
    return true;
}

// The stat of pattern read ahead, or read now if no worker has come to it yet.
bool stat_ahead(const char* pattern, PatternShape* shape, LookupStat* st) {
    uint32_t place = *table_place(*ahead, pattern);
    if (place == FREE) return false;
    Slot& slot = ahead->slots[place];
    if (claim(slot)) {
        fill(slot, pattern);
        follow(*ahead, place);
    } else if (!ends_soon(slot)) {
        *shape = shape_of(pattern);
        stat_as_written(pattern, *shape, st);
        return true;
    }
    *shape = slot.shape;
    *st = slot.result;
    return true;
}

}  // namespace

ReadAhead read_ahead_named(const char* value) {
    if (!value) return READ_AHEAD_SPARE;
    if (strcmp(value, "off") == 0 || strcmp(value, "0") == 0) return READ_AHEAD_OFF;
    return strcmp(value, "every") == 0 ? READ_AHEAD_EVERY : READ_AHEAD_SPARE;
}

void set_read_ahead(ReadAhead chosen) { mode = chosen; }

void foresee_lookup(const char* pattern) {
    note_written_spelling(pattern);
    if (mode == READ_AHEAD_OFF || ahead) return;
    if (!foreseen) foreseen = new std::vector<const char*>;
    foreseen->push_back(pattern);
}

// Reading ahead begins here, once every name to foresee is known, or not at all.
void foresee_done() {
    if (mode == READ_AHEAD_OFF || ahead || !foreseen || foreseen->size() == first_unread) return;
    begin_reading_ahead();
    if (ahead) offer_stats_ahead(stat_ahead);
}

void end_read_ahead() {
    offer_stats_ahead(nullptr);
    if (foreseen) first_unread = foreseen->size();
    if (!ahead) return;
    ahead->stop.store(true, std::memory_order_relaxed);
    bool ended = !ahead->started || workers_ended(ahead->first);
    if (ended) {
        delete ahead;
    } else {
        // The worker left behind may still read its patterns: the list it reads is kept
        // as it is, and patterns foreseen from now on go to a copy.
        pthread_detach(ahead->first);
        foreseen = new std::vector<const char*>(*foreseen);
    }
    ahead = nullptr;
}
