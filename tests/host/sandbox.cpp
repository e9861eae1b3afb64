// Stamps are set with futimens on the file just written, never waited for, so a case states
// exactly which file is older.
#include "sandbox.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Reads errno, so it has to be called before anything else can change it.
std::runtime_error system_error(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void make_parents(const std::string& path) {
    // The search starts at 1 to pass over the leading slash, and the part after the last slash is
    // left alone: for "/tmp/x/case/D49/CC.EXE" the last directory made is D49. Directories that
    // exist already are accepted.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) throw system_error("cannot make", dir);
    }
}

// remove takes both files and empty directories; a result other than 0 ends the walk.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

Sandbox::Sandbox() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexil-e2e-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw system_error("cannot make", pattern);
    root_ = name.data();
    case_dir_ = root_ + "/case";
    if (mkdir(case_dir_.c_str(), 0755) != 0) throw system_error("cannot make", case_dir_);
}

// FTW_DEPTH visits a directory after its contents, since only an empty one can be removed.
// FTW_PHYS takes symbolic links as entries and does not follow them, so nothing outside the
// sandbox is reached through one.
Sandbox::~Sandbox() { nftw(root_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

void Sandbox::write(const std::string& relative, const std::string& bytes, time_t stamp, mode_t mode) const {
    std::string path = case_dir_ + "/" + relative;
    make_parents(path);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw system_error("cannot write", path);
    // A short write counts as a failure.
    bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The mode is set again because the umask may have taken bits away from open's.
    bool moded = fchmod(fd, mode) == 0;
    // Access and modification get the same stamp. It is set after the write, which would otherwise
    // move the modification time to now.
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    bool stamped = futimens(fd, times) == 0;
    close(fd);
    // Checked only after the close, so the handle is released on failure too.
    if (!written || !moded || !stamped) throw system_error("cannot finish", path);
}

bool Sandbox::read(const std::string& relative, std::string& bytes) const {
    std::string path = case_dir_ + "/" + relative;
    struct stat info;
    // stat follows links, so a link to a plain file is read. For a directory or a missing name,
    // bytes stays unchanged.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    bytes = read_whole_file(path);
    return true;
}

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw system_error("cannot read", path);
    std::ostringstream bytes;
    // For an empty file this inserts nothing and marks the stream as failed, but str() still gives
    // the empty text.
    bytes << in.rdbuf();
    return bytes.str();
}
