// Parses the case files strictly: an unknown directive, a repeated stdout, stderr, exit or
// args, a block without its "end" or a case without its expectations is an error of that
// case, because a lenient reader would let a mistyped case pass without testing anything.
#include "case_file.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// A last line without a newline still counts, and a final newline adds no empty line: "a\n\nb" and
// "a\n\nb\n" both give "a", "", "b". A "\r" stays in its line, so an "end" followed by one does
// not close a block.
std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Words separated by runs of blanks, as DOS splits a command tail.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The lambda takes an unsigned char because isalnum is undefined for negative values, which a
// plain char above 127 can become.
bool is_valid_name(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// The limit of four digits keeps stoi from overflowing, and the digit test rejects signs and
// blanks. Text that fails these tests leaves value alone, but a number out of range is stored
// before false is returned.
bool parse_number(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

// Checks the shape only; parse_stamp tests the digits. It has to come first, because parse_stamp
// cuts date at fixed positions without checking its length.
bool is_date(const std::string& word) { return word.size() == 10 && word[4] == '-' && word[7] == '-'; }

// "YYYY-MM-DD" and "hh:mm:ss" in UTC; the seconds must be even, as DOS stamps are.
bool parse_stamp(const std::string& date, const std::string& time, time_t& stamp) {
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return false;
    struct tm parts {};
    int year, month, day, hour, minute, second;
    if (!parse_number(date.substr(0, 4), 1980, 2107, year) || !parse_number(date.substr(5, 2), 1, 12, month) ||
        !parse_number(date.substr(8, 2), 1, 31, day) || !parse_number(time.substr(0, 2), 0, 23, hour) ||
        !parse_number(time.substr(3, 2), 0, 59, minute) || !parse_number(time.substr(6, 2), 0, 58, second) ||
        second % 2)
        return false;
    // struct tm counts years from 1900 and months from 0, so 2000-01-01 is stored as 100, 0, 1.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the parts as UTC, where mktime would apply the host's time zone and shift every
    // stamp.
    stamp = timegm(&parts);
    return true;
}

// Reads the cases of one file in turn. The index at is passed by reference through read,
// directive, file and block; each leaves it on the last line it consumed, and the loop in read
// steps past that line.
class CaseParser {
public:
    CaseParser(const std::string& source, const std::vector<std::string>& lines) : source_(source), lines_(lines) {}

    // Reads one case whose "###" line is at index at; leaves at on the next "###" or the end.
    Case read(size_t& at, const std::string& suite) {
        Case c;
        c.suite = suite;
        c.name = lines_[at].substr(3);
        // With nothing but blanks after "###", find_first_not_of gives npos, erase empties the
        // name and the check below rejects it.
        c.name.erase(0, c.name.find_first_not_of(' '));
        c.source = source_ + ":" + std::to_string(at + 1);
        c.line = static_cast<int>(at + 1);
        // Reading goes on after an error, so that at still reaches the next "###" and the
        // following cases are found.
        if (!is_valid_name(c.name)) fail(c, at, "a case name holds letters, digits, '_' and '-' only");
        for (++at; at < lines_.size() && !starts_case(at); ++at) {
            const std::string& line = lines_[at];
            // Blank lines and "//" lines are skipped only between directives; inside a block they
            // are content, since block consumes them itself.
            if (line.empty() || line.compare(0, 2, "//") == 0) continue;
            directive(c, at);
        }
        // After an earlier error a missing part may be a mere consequence, so it is looked for
        // only in a case that is clean so far. at is past the "###" line here, so at - 1 is the
        // case's last line.
        if (c.format_error.empty()) {
            if (!seen_.count("stdout")) fail(c, at - 1, "the case gives no stdout");
            else if (!seen_.count("stderr")) fail(c, at - 1, "the case gives no stderr");
            else if (!seen_.count("exit")) fail(c, at - 1, "the case gives no exit");
        }
        // The same parser reads the file's next case, which may give each directive afresh.
        seen_.clear();
        return c;
    }

    bool starts_case(size_t at) const { return lines_[at].compare(0, 3, "###") == 0; }

private:
    // Keeps the first error only, as later ones often follow from it.
    void fail(Case& c, size_t at, const std::string& why) {
        if (c.format_error.empty()) c.format_error = source_ + ":" + std::to_string(at + 1) + ": " + why;
    }

    bool once(Case& c, size_t at, const std::string& keyword) {
        if (seen_.insert(keyword).second) return true;
        fail(c, at, "a second " + keyword);
        return false;
    }

    // The lines after index at up to a line "end"; at is left on the "end".
    std::vector<std::string> block(Case& c, size_t& at) {
        std::vector<std::string> content;
        size_t opened = at;
        for (++at; at < lines_.size(); ++at) {
            if (lines_[at] == "end") return content;
            // A forgotten "end" costs only this case, but it also means no content line can begin
            // with "###".
            if (starts_case(at)) break;
            content.push_back(lines_[at]);
        }
        fail(c, opened, "the block has no line \"end\"");
        // Steps back one line because the loop in read adds one: if "###" is at index 7, at
        // becomes 6 and the loop lands on 7. At the end of the file it becomes the last index.
        at = std::min(at, lines_.size()) - 1;
        return content;
    }

    void directive(Case& c, size_t& at) {
        const std::string& line = lines_[at];
        std::string keyword = line.substr(0, line.find(' '));
        // For "exit 0" the keyword has 4 characters and rest starts at index 5. A line that begins
        // with a blank has an empty keyword and ends as an unknown directive.
        std::string rest = keyword.size() < line.size() ? line.substr(keyword.size() + 1) : "";
        std::vector<std::string> words = split_words(rest);
        if (keyword == "args") {
            if (once(c, at, keyword)) c.args = words;
        } else if (keyword == "env") {
            if (rest.find('=') == std::string::npos) fail(c, at, "an env string holds NAME=value");
            // Takes rest rather than words, so blanks inside the value survive.
            c.env.push_back(rest);
        } else if (keyword == "only") {
            if (words.size() != 1 || (words[0] != "host" && words[0] != "dos")) fail(c, at, "only host or only dos");
            else c.only = words[0];
        } else if (keyword == "file") {
            file(c, at, words);
        } else if (keyword == "program" || keyword == "processor") {
            Fixture f{keyword == "program" ? Fixture::PROGRAM : Fixture::PROCESSOR, "", "", default_stamp(), 0, ""};
            if (words.size() != 2 || !parse_number(words[1], 0, 255, f.code)) fail(c, at, keyword + " PATH CODE");
            if (!words.empty()) f.path = words[0];
            c.fixtures.push_back(f);
        } else if (keyword == "toucher") {
            if (words.size() != 2) fail(c, at, "toucher PATH TARGET");
            else c.fixtures.push_back({Fixture::TOUCHER, words[0], "", default_stamp(), 0, words[1]});
        } else if (keyword == "stdout" || keyword == "stderr") {
            if (!words.empty()) fail(c, at, keyword + " takes no words");
            bool first = once(c, at, keyword);
            // The block is read even for a repeated directive; otherwise its lines would be taken
            // for directives.
            std::vector<std::string> lines = block(c, at);
            if (first) (keyword == "stdout" ? c.out_lines : c.err_lines) = lines;
        } else if (keyword == "exit") {
            if (once(c, at, keyword) && (words.size() != 1 || !parse_number(words[0], 0, 255, c.exit_code)))
                fail(c, at, "exit CODE");
        } else if (keyword == "expect-file") {
            if (words.size() != 1) fail(c, at, "expect-file PATH");
            ExpectedFile e{words.empty() ? "" : words[0], {}};
            e.lines = block(c, at);
            c.expect_files.push_back(e);
        } else {
            fail(c, at, "unknown directive \"" + keyword + "\"");
        }
    }

    void file(Case& c, size_t& at, const std::vector<std::string>& words) {
        Fixture f{Fixture::FILE, words.empty() ? "" : words[0], "", default_stamp(), 0, ""};
        bool noeol = false, crlf = false;
        for (size_t i = 1; i < words.size(); ++i) {
            if (words[i] == "noeol") {
                noeol = true;
            } else if (words[i] == "crlf") {
                crlf = true;
            } else if (is_date(words[i]) && i + 1 < words.size() && parse_stamp(words[i], words[i + 1], f.stamp)) {
                ++i;
            } else {
                fail(c, at, "file PATH [YYYY-MM-DD hh:mm:ss with even seconds] [noeol] [crlf]");
            }
        }
        if (words.empty()) fail(c, at, "file PATH");
        std::vector<std::string> content = block(c, at);
        for (size_t i = 0; i < content.size(); ++i) {
            f.content += content[i];
            // noeol drops only the last line's ending: "a" and "b" with crlf and noeol give
            // "a\r\nb". An empty block gives an empty file either way.
            if (i + 1 < content.size() || !noeol) f.content += crlf ? "\r\n" : "\n";
        }
        c.fixtures.push_back(f);
    }

    std::string source_;
    // A reference, so the vector must outlive the parser.
    const std::vector<std::string>& lines_;
    std::set<std::string> seen_;
};

std::vector<std::string> case_file_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".case") == 0) names.push_back(name);
        }
        closedir(d);
    }
    // readdir promises no order; sorting fixes the order of the cases and which of two equal names
    // counts as the repeat.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

time_t default_stamp() {
    time_t stamp = 0;
    parse_stamp("2000-01-01", "00:00:00", stamp);
    return stamp;
}

std::vector<Case> read_case_table(const std::string& dir) {
    std::vector<Case> cases;
    std::set<std::string> names;
    std::vector<std::string> files = case_file_names(dir);
    // Without this case, a wrong directory would give a run with no tests, which could pass for
    // success.
    if (files.empty()) {
        Case c;
        c.suite = "table";
        c.name = "no_case_files";
        c.format_error = "no *.case file in " + dir;
        return {c};
    }
    for (const std::string& file : files) {
        std::string path = dir + "/" + file;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::vector<std::string> lines = split_lines(bytes.str());
        CaseParser parser(path, lines);
        std::string suite = file.substr(0, file.size() - 5);
        for (size_t at = 0; at < lines.size();) {
            // Passes over whatever precedes the first "###"; after that, read always stops on a
            // "###" or at the end.
            if (!parser.starts_case(at)) {
                ++at;
                continue;
            }
            Case c = parser.read(at, suite);
            // Names must be unique across all files, not just within one. The repeat stays in the
            // table under a changed name and carries an error, unless it already had one.
            if (!names.insert(c.name).second) {
                if (c.format_error.empty()) c.format_error = c.source + ": the name " + c.name + " is taken";
                c.name += "_again";
            }
            cases.push_back(c);
        }
    }
    return cases;
}
