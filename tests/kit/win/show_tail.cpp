// The program fixture: prints "[TAIL]" and exits with the code of its setting. A setting
// that ends in " log" also prints the program's own path, relative to the current
// directory, and its raw command line: "PATH BIN\CC.EXE" and "LINE "BIN\CC.EXE" x".
#include "base/text.h"
#include "kit/win/fixture.h"

namespace {

// path without the current directory and its separator when it lies below it.
const char* relative(const char* path) {
    char here[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof here, here);
    if (!n || n >= sizeof here) return path;
    for (DWORD i = 0; i < n; ++i) {
        if (upper_letter(path[i]) != upper_letter(here[i])) return path;
    }
    return path[n] == '\\' ? path + n + 1 : path;
}

}  // namespace

extern "C" void program_entry() {
    print("[");
    print(fixture_tail());
    print("]\r\n");
    if (setting_ends_with(" log")) {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
        path[n < sizeof path ? n : sizeof path - 1] = '\0';
        print("PATH ");
        print(relative(path));
        print("\r\nLINE ");
        print(GetCommandLineA());
        print("\r\n");
    }
    ExitProcess(fixture_code());
}
