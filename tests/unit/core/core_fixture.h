// Shared set-up for the core's unit tests: a fresh fake platform and fresh core globals for
// every test, and helpers to catch a halt.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fake_platform.h"

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }

    // Runs body; returns the exit code it halted with, or -1 when it returned.
    static int halt_code(const std::function<void()>& body) {
        try {
            body();
        } catch (const fake::Halted& h) { return h.code; }
        return -1;
    }

    static void add_file(const std::string& path, const std::string& content = "", uint16_t date = 0,
                         uint16_t time = 0) {
        fake::directory.push_back({path, date, time, content});
    }
};
