// A fresh temporary directory as the current directory of each test, removed afterwards;
// the cached listings are dropped on the way in and out, since they belong to a directory.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/host/names/dir_listing.h"

class TempTree : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vexil-posix-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(root);
        invalidate_listings();
    }

    void TearDown() override {
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(root);
        invalidate_listings();
    }

    // Creates (or replaces) a file relative to the tree with the given bytes and mode.
    void write_file(const std::string& path, const std::string& bytes = "", mode_t mode = 0644) {
        { std::ofstream(path, std::ios::binary) << bytes; }
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
        invalidate_listings();
    }

    void make_dir(const std::string& path) {
        std::filesystem::create_directories(path);
        invalidate_listings();
    }

    // Sets a file's modification time to seconds since 1970 and nanoseconds past them.
    void set_mtime(const std::string& path, long long seconds, long nanoseconds = 0) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
        invalidate_listings();
    }

    std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root;
    std::filesystem::path old_cwd;
};
