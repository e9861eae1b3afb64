// The small services: files, environment, heap and console output.
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <cstring>

#include "os/host/jobs/jobs.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "temp_tree.h"

namespace {

using ServicesTest = TempTree;

// The path differs from the disk in case and separator, so a plain open() would miss the file on a
// case-sensitive system. Twelve bytes through a buffer of 8 arrive as 8, then 4, then 0 for the
// end.
TEST_F(ServicesTest, FilesOpenThroughDosPathsAndReadToTheEnd) {
    make_dir("Sub");
    write_file("Sub/Data.Txt", "hello, world");
    int handle = file_open("SUB\\DATA.TXT");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(file_size(handle), 12);
    char buffer[8];
    EXPECT_EQ(file_read(handle, buffer, sizeof buffer), 8u);
    EXPECT_EQ(std::string(buffer, 8), "hello, w");
    EXPECT_EQ(file_read(handle, buffer, sizeof buffer), 4u);
    EXPECT_EQ(file_read(handle, buffer, sizeof buffer), 0u);
    file_close(handle);
    EXPECT_EQ(read_file("Sub/Data.Txt"), "hello, world");  // opened read-only, untouched
}

// Linux's open() accepts a directory for reading, so the rows naming Sub need a refusal of their
// own, not just a failed open().
TEST_F(ServicesTest, FilesThatCannotBeOpened) {
    make_dir("Sub");
    for (const char* path : {"missing", "Sub", "sub", "SUB\\", "", "C:"})
        EXPECT_EQ(file_open(path), -1) << path;
    EXPECT_FALSE(std::filesystem::exists("missing"));  // nothing is created
}

TEST_F(ServicesTest, PipeHasNoSize) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(file_size(ends[0]), -1);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    // The write end must be closed before the second read: while a writer remains, reading an
    // empty pipe blocks instead of returning 0.
    close(ends[1]);
    char buffer[16];
    EXPECT_EQ(file_read(ends[0], buffer, sizeof buffer), 3u);
    EXPECT_EQ(file_read(ends[0], buffer, sizeof buffer), 0u);
    close(ends[0]);
}

TEST(EnvironmentTest, StringsInTheirOrder) {
    char a[] = "A=1", noeq[] = "NOEQ", b[] = "B=2=3", empty[] = "";
    char* table[] = {a, noeq, b, empty, nullptr};
    // The table is used in place, not copied, so it and its strings must stay alive until another
    // is recorded. Index 3 holds an empty string of length 0; only the null pointer at index 4
    // ends the table with -1.
    record_environment(table);
    EXPECT_EQ(env_string_length(0), 3);
    EXPECT_EQ(env_string_length(1), 4);
    EXPECT_EQ(env_string_length(2), 5);
    EXPECT_EQ(env_string_length(3), 0);
    EXPECT_EQ(env_string_length(4), -1);
    EXPECT_EQ(env_string_length(99), -1);
    char copy[8];
    env_string_copy(2, copy);
    EXPECT_STREQ(copy, "B=2=3");
    env_string_copy(1, copy);
    EXPECT_STREQ(copy, "NOEQ");
    b[0] = 'C';  // nothing is cached
    env_string_copy(2, copy);
    EXPECT_STREQ(copy, "C=2=3");
    // With a null table the strings come from the process's live environment, so a variable set
    // afterwards is found.
    record_environment(nullptr);
    setenv("VEXIL_ENV_TEST", "live", 1);
    bool found = false;
    for (int i = 0; env_string_length(i) >= 0; ++i) {
        // One byte more than the length, for the NUL that the copy writes; comparing through
        // c_str() leaves it out again.
        std::string text(static_cast<size_t>(env_string_length(i)) + 1, '\0');
        env_string_copy(i, &text[0]);
        found |= text.c_str() == std::string("VEXIL_ENV_TEST=live");
    }
    EXPECT_TRUE(found);
    unsetenv("VEXIL_ENV_TEST");
}

TEST(HeapTest, AlignedDistinctBlocks) {
    char* previous = nullptr;
    // Size 0 must still give a block, and the final 5 shows that small requests go on after a
    // large one. Filling each block proves it writable over its whole size.
    for (unsigned size : {0u, 1u, 7u, 16u, 33u, 1000u, 300000u, 2u << 20, 5u}) {
        auto* block = static_cast<char*>(heap_alloc(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(void*), 0u) << size;
        EXPECT_NE(block, previous);
        memset(block, 0xAB, size);
        previous = block;
    }
}

TEST(HeapTest, ExhaustionIsACleanNullptr) {
    // Rounding this size up for alignment in 32 bits would wrap to 0.
    EXPECT_EQ(heap_alloc(0xFFFFFFFFu), nullptr);
    // The heap is exhausted in a child process, so the other tests keep theirs. A hundred blocks
    // of 16 MiB make 1600 MiB; the cap must refuse one before that.
    EXPECT_EXIT(
        {
            // A chunk in use before the cap is reached keeps serving small requests.
            bool chunk = heap_alloc(64) != nullptr;
            int blocks = 0;
            while (heap_alloc(16u << 20) && blocks < 100) ++blocks;
            exit(chunk && blocks < 100 && heap_alloc(64) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ServicesTest, WriteHandleWritesEverything) {
    int saved = dup(HANDLE_OUT);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    dup2(out, HANDLE_OUT);
    std::string big(1 << 20, 'v');
    write_handle(HANDLE_OUT, "ab\r\n", 4);
    write_handle(HANDLE_OUT, big.data(), static_cast<unsigned>(big.size()));
    // Standard output is restored before the checks, so that their failure messages don't land in
    // out.txt.
    dup2(saved, HANDLE_OUT);
    close(saved);
    close(out);
    EXPECT_EQ(read_file("out.txt"), "ab\r\n" + big);
    write_handle(99, "x", 1);  // a bad handle is ignored
}

}  // namespace
