// The option passes on arbitrary argument vectors: the input split at its NUL bytes is the
// argument list after "vexil", run against an empty makefile and one existing file T. Every
// run writes the banner first and either returns 0 or halts with its message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "halt_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();
    fake::environment = {"PATH=C:\\BIN", "COMSPEC=C:\\COMMAND.COM"};
    fake::directory.push_back({"makefile", 0, 0, ""});
    fake::directory.push_back({"T", 1, 1, ""});

    std::vector<std::string> args{"vexil"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i]) {
            arg += static_cast<char>(data[i]);
        } else {
            args.push_back(arg);
            arg.clear();
        }
    }
    if (size) args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    try {
        if (vexil_main(static_cast<int>(args.size()), argv.data()) != 0) std::abort();
    } catch (const fake::Halted& halted) {
        check_halt(halted);
    }
    if (fake::out.compare(0, sizeof VEXIL_BANNER + 1, VEXIL_BANNER "\r\n") != 0) std::abort();
    return 0;
}
