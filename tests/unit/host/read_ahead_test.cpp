// Reading stamps ahead: every search answers as it would without it, nothing read ahead
// survives a program start, and no worker takes a signal or outlives the start.
#include "platform/read_ahead.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "launch_result.h"
#include "os/host/read_ahead/read_ahead.h"
#include "platform/launch.h"
#include "platform/lookup.h"
#include "temp_tree.h"

namespace {

struct Found {
    int result;
    std::string name;
    uint16_t date, time;
    uint32_t fine_time, size;
    bool operator==(const Found& o) const {
        return result == o.result && name == o.name && date == o.date && time == o.time &&
               fine_time == o.fine_time && size == o.size;
    }
};

Found search(const char* pattern) {
    FindRecord record;
    int result = find_first_entry(&record, pattern);
    if (!result) return {result, "", 0, 0, 0, 0};
    return {result, record.name, record.date, record.time, record.fine_time, record.size};
}

// Each test starts with no workers and the default read-ahead, as a run does.
class ReadAheadTest : public TempTree {
  protected:
    void TearDown() override {
        end_read_ahead();
        set_read_ahead(READ_AHEAD_SPARE);
        TempTree::TearDown();
    }
};

// The threads of this process besides the calling one.
int other_threads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        count += task.path().filename() != std::to_string(gettid());
    return count;
}

// Reading ahead begins once a run has made more than one search; these are plenty.
void search_a_while(const char* pattern) {
    for (int i = 0; i < 100; ++i) search(pattern);
}

// Foresees patterns, and after them enough others that workers read them ahead.
void foresee(std::initializer_list<const char*> patterns) {
    static std::vector<std::string> others;
    for (int i = static_cast<int>(others.size()); i < 400; ++i) others.push_back("other" + std::to_string(i));
    for (const char* p : patterns) foresee_lookup(p);
    for (const std::string& other : others) foresee_lookup(other.c_str());
    foresee_done();
}

TEST_F(ReadAheadTest, SearchesAnswerAsWithoutIt) {
    write_file("a.c", "1");
    write_file("B.H", "22");
    write_file("Mixed.Txt", "333");
    write_file(".hidden");
    make_dir("sub");
    write_file("sub/deep.c", "4444");
    make_dir("dir.c");
    set_mtime("a.c", 946684800, 123456789);
    set_mtime("sub/deep.c", 1000000001, 1);
    static const char* const patterns[] = {"a.c",         "A.C",     "b.h",   "B.H",       "mixed.txt",
                                           "MIXED.TXT",   ".hidden", "dir.c", "missing.c", "sub\\deep.c",
                                           "SUB/DEEP.C",  "sub\\",   "*.c",   "c:a.c",     "",
                                           "nosuch\\a.c", "a.c"};
    std::vector<Found> plain;
    for (const char* p : patterns) plain.push_back(search(p));
    invalidate_listings();
    for (const char* p : patterns) foresee_lookup(p);
    foresee({});
    for (size_t i = 0; i < std::size(patterns); ++i)
        EXPECT_TRUE(search(patterns[i]) == plain[i]) << patterns[i];
    search_a_while("missing.c");
    for (size_t i = 0; i < std::size(patterns); ++i)
        EXPECT_TRUE(search(patterns[i]) == plain[i]) << patterns[i];
    EXPECT_EQ(search("a.c").size, 1u);
    EXPECT_EQ(search("sub/deep.c").size, 4u);
    EXPECT_EQ(search("a.c").fine_time, 123456789u);
    EXPECT_EQ(search("sub/deep.c").fine_time, 1000000001u);
}

TEST_F(ReadAheadTest, TheSwitchSetsWhetherWorkersStart) {
    write_file("a.c", "1");
    const char* a = "a.c";
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    set_read_ahead(READ_AHEAD_OFF);
    foresee({a});
    EXPECT_EQ(other_threads(), 0);
    EXPECT_EQ(search(a).size, 1u);
    end_read_ahead();
    // Two names are too few to be worth workers, unless every read-ahead is asked for.
    set_read_ahead(READ_AHEAD_SPARE);
    foresee_lookup(a);
    foresee_done();
    EXPECT_EQ(other_threads(), 0);
    end_read_ahead();
    set_read_ahead(READ_AHEAD_EVERY);
    foresee_lookup(a);
    foresee_done();
    if (CPU_COUNT(&allowed) > 1) EXPECT_GT(other_threads(), 0);
    EXPECT_EQ(search(a).size, 1u);
    end_read_ahead();
    EXPECT_EQ(other_threads(), 0);
}

TEST(ReadAheadNamed, TakesTheSwitchesValues) {
    EXPECT_EQ(read_ahead_named(nullptr), READ_AHEAD_SPARE);
    EXPECT_EQ(read_ahead_named("off"), READ_AHEAD_OFF);
    EXPECT_EQ(read_ahead_named("0"), READ_AHEAD_OFF);
    EXPECT_EQ(read_ahead_named("every"), READ_AHEAD_EVERY);
    EXPECT_EQ(read_ahead_named("OFF"), READ_AHEAD_SPARE);
    EXPECT_EQ(read_ahead_named(""), READ_AHEAD_SPARE);
}

TEST_F(ReadAheadTest, DroppedAtAProgramStart) {
    write_file("a.c", "1");
    set_mtime("a.c", 946684800);
    const char* a = "a.c";
    foresee({a, "b.c"});
    search_a_while(a);
    Found before = search(a);
    EXPECT_EQ(search("b.c").result, 0);
    EXPECT_EQ(launch_result(launch_program("/bin/sh", "-c \"touch a.c; echo 22 >b.c\"")), 0);
    Found after = search("a.c");
    EXPECT_GT(after.date, before.date);
    EXPECT_EQ(search("b.c").size, 3u);
}

// Whether every signal a thread can block (all but SIGKILL and SIGSTOP, and those the C
// library keeps for itself) is in the mask of /proc's status text.
bool blocks_every_signal(const std::string& status) {
    size_t at = status.find("SigBlk:");
    if (at == std::string::npos) return false;
    unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    for (int number = 1; number < 32; ++number)
        if (number != SIGKILL && number != SIGSTOP && !(mask >> (number - 1) & 1)) return false;
    return true;
}

TEST_F(ReadAheadTest, WorkersTakeNoSignalAndEndBeforeAProgramStarts) {
    // Enough missing names to keep the workers busy for a while; foreseen patterns live for
    // the whole run.
    static std::vector<std::string> names;
    for (int i = 0; i < 200000; ++i) names.push_back("missing" + std::to_string(i) + ".c");
    for (const std::string& name : names) foresee_lookup(name.c_str());
    foresee_done();
    search_a_while("other.c");
    int workers = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == std::to_string(gettid())) continue;
        std::string status = read_file(task.path() / "status");
        if (status.empty()) continue;  // ended meanwhile
        ++workers;
        EXPECT_TRUE(blocks_every_signal(status)) << status;
    }
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) > 1) EXPECT_GT(workers, 0);
    EXPECT_EQ(launch_result(launch_program("/bin/sh", "-c \"ls /proc/$PPID/task | wc -l >threads\"")), 0);
    EXPECT_EQ(read_file("threads"), "1\n");
}

}  // namespace
