// One fresh temporary directory per run, removed afterwards. VEXIL runs in its "case"
// subdirectory; the files that catch its output lie beside it, so that no directory search
// of the run can see them.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <string>

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& case_dir() const { return case_dir_; }
    // A path outside the case directory for a file the runner itself owns.
    std::string private_path(const std::string& name) const { return root_ + "/" + name; }

    // Writes a file below the case directory, making its directories, with this mode and
    // this modification stamp; throws on failure.
    void write(const std::string& relative, const std::string& bytes, time_t stamp, mode_t mode) const;

    // Reads a file below the case directory; false when there is none.
    bool read(const std::string& relative, std::string& bytes) const;

private:
    std::string root_;
    std::string case_dir_;
};

// The whole content of a file; throws when it cannot be read.
std::string read_whole_file(const std::string& path);
