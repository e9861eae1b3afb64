// Both sides are cut at line feeds and every line is shown whole, so that a missing CR, a
// trailing blank or a stray byte is visible at once.
#include "transcript.h"

#include <cstdio>

namespace {

// Walks the bytes as unsigned, so one above 127 does not turn negative and falls in the hex branch
// with exactly two digits: "a\xff\r" comes out as "a<xFF><CR>".
std::string readable(const std::string& line) {
    std::string out;
    for (unsigned char c : line) {
        if (c == '\r') {
            out += "<CR>";
        } else if (c == '\t') {
            out += "<TAB>";
        } else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<x%02X>", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The lines of a transcript, each with its line feed except perhaps the last.
std::vector<std::string> cut_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        // The + 1 keeps the line feed with its line, so "a\nb" gives "a\n" and "b", and joining
        // the lines gives back the same bytes.
        lines.push_back(bytes.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

// Numbers the lines from 1, as same_bytes does in its message. An empty transcript gets a line of
// its own, so a side without output is not mistaken for a gap in the report.
std::string listing(const std::vector<std::string>& lines) {
    if (lines.empty()) return "    (nothing)\n";
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // The line feed is taken off before readable sees the line, which would otherwise spell it
        // as <x0A>; only its absence is noted.
        bool ended = !line.empty() && line.back() == '\n';
        if (ended) line.pop_back();
        out += "  " + std::to_string(i + 1) + "| " + readable(line) + (ended ? "" : "  (no line feed)") + "\n";
    }
    return out;
}

}  // namespace

std::string expected_output(const std::vector<std::string>& lines, const std::string& banner) {
    std::string bytes;
    // Only a line that is exactly "@banner" is replaced; the banner gets its CR LF here like every
    // other line, so it must come without one.
    for (const std::string& line : lines) bytes += (line == "@banner" ? banner : line) + "\r\n";
    return bytes;
}

std::string expected_file_content(const std::vector<std::string>& lines, bool with_cr) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + (with_cr ? "\r\n" : "\n");
    return bytes;
}

::testing::AssertionResult same_bytes(const std::string& what, const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::vector<std::string> want = cut_lines(expected);
    std::vector<std::string> got = cut_lines(actual);
    size_t first = 0;
    while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
    return ::testing::AssertionFailure() << what << " differs from line " << first + 1 << " on\n"
                                         << "expected:\n" << listing(want) << "actual:\n" << listing(got);
}
