// Program launch with CreateProcessA: the program path is used unchanged (no search, no
// extension added) and the command line is the quoted path, a blank and the tail, which is
// what a program sees as its raw command line, as a DOS program sees its tail. The child
// inherits the standard handles and the whole environment (per-drive directories included),
// and VEXIL waits for its end. While it runs, Ctrl-C and Ctrl-Break end only the child: VEXIL
// then reports the child's status as after any failed command.
//
// Launch status from the exit code: 0 to 2^31 - 1 as it stands (Windows programs may end
// with codes above 255); STATUS_CONTROL_C_EXIT, a child ended by Ctrl-C, as the host's
// Ctrl-C status (kind 1, the signal number 2); every other code with the top bit set (an
// exception such as an access violation, or a negative exit code) as another abnormal end
// (kind 2) with the code's low 8 bits, so that it always counts as a failure.
#include "platform/launch.h"

#include <windows.h>

namespace {

enum { PATH_LIMIT = MAX_PATH - 1, TAIL_LIMIT = 126 };
enum : int { CTRL_C_STATUS = 0x100 + 2, ABNORMAL_END = 0x200 };

BOOL WINAPI keep_running(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Appends text to line at n when at most limit characters long; false otherwise.
bool append(char* line, unsigned& n, const char* text, unsigned limit) {
    unsigned length = 0;
    while (text[length])
        if (++length > limit) return false;
    for (unsigned i = 0; i < length; ++i) line[n++] = text[i];
    return true;
}

int status_of(DWORD code) {
    if (code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) return CTRL_C_STATUS;
    if (code <= 0x7fffffff) return static_cast<int>(code);
    return ABNORMAL_END | static_cast<int>(code & 0xff);
}

}  // namespace

int launch_program(const char* path, const char* tail) {
    char line[1 + PATH_LIMIT + 2 + TAIL_LIMIT + 1];
    unsigned n = 0;
    line[n++] = '"';
    if (!*path || !append(line, n, path, PATH_LIMIT)) return -1;
    line[n++] = '"';
    line[n++] = ' ';
    if (!append(line, n, tail, TAIL_LIMIT)) return -1;
    line[n] = '\0';

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    SetConsoleCtrlHandler(keep_running, TRUE);
    int status = -1;
    if (CreateProcessA(path, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        CloseHandle(child.hThread);
        DWORD code;
        // A child whose end cannot be read counts as an abnormal end.
        status = WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                         GetExitCodeProcess(child.hProcess, &code)
                     ? status_of(code)
                     : ABNORMAL_END;
        CloseHandle(child.hProcess);
    }
    SetConsoleCtrlHandler(keep_running, FALSE);
    return status;
}

int launch_processor(const char* path, const char* line) {
    char tail[TAIL_LIMIT + 1] = "/c ";
    unsigned n = 3;
    if (!append(tail, n, line, TAIL_LIMIT - 3)) return -1;
    tail[n] = '\0';
    return launch_program(path, tail);
}
