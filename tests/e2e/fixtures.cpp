// The scripts use only shell built-ins, since a case's PATH names its own fixture folders;
// the toucher calls touch by the full path it has in the runner's own PATH.
#include "fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

const std::string& touch_path() {
    static const std::string path = [] {
        const char* search = std::getenv("PATH");
        std::istringstream dirs(search ? search : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            std::string candidate = dir + "/touch";
            if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        throw std::runtime_error("no touch program in PATH");
    }();
    return path;
}

// The shell's single quotes take every byte literally except the quote itself.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

std::string script(const Fixture& f) {
    std::string body = "#!/bin/sh\n";
    switch (f.kind) {
        case Fixture::PROGRAM:
            // The host hands the tail over as separate arguments; "$*" joins them by one blank.
            body += "printf '[%s]\\r\\n' \"$*\"\nexit " + std::to_string(f.code) + "\n";
            break;
        case Fixture::PROCESSOR:
            // Run as PROCESSOR -c LINE.
            body += "printf '{%s}\\r\\n' \"$2\"\nexit " + std::to_string(f.code) + "\n";
            break;
        case Fixture::TOUCHER:
            body += "exec " + quoted(touch_path()) + " -- " + quoted(f.target) + "\n";
            break;
        case Fixture::FILE:
            break;
    }
    return body;
}

}  // namespace

void install_fixtures(const Case& c, const Sandbox& box) {
    for (const Fixture& f : c.fixtures) {
        if (f.kind == Fixture::FILE)
            box.write(f.path, f.content, f.stamp, 0644);
        else
            box.write(f.path, script(f), f.stamp, 0755);
    }
}
