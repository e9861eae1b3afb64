// Expected bytes built from a case's lines, and a comparison that shows both sides readably
// (CR, tab and other control bytes spelled out) with the first line that differs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each line followed by CR LF, as VEXIL writes; the line "@banner" stands for the banner.
std::string expected_output(const std::vector<std::string>& lines, const std::string& banner);

// Each line followed by a line feed, or by CR LF when with_cr is set.
std::string expected_file_content(const std::vector<std::string>& lines, bool with_cr);

// Succeeds when the bytes are the same; what names them in the failure message.
::testing::AssertionResult same_bytes(const std::string& what, const std::string& expected, const std::string& actual);
