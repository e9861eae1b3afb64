// Program launch with CreateProcessA: the program path is used unchanged (no search, no
// extension added) and the command line is the quoted path, a blank and the tail, which is
// what a program sees as its raw command line, as a DOS program sees its tail. The child
// inherits the standard handles and the whole environment (per-drive directories included),
// and VEXIL waits for its end. While it runs, Ctrl-C and Ctrl-Break end only the child: VEXIL
// then reports the child's status as after any failed command. cmd.exe gets /s /c "LINE",
// under which it strips only the quotes added around the line and keeps the line's own.
//
// The code of a started program is its exit code as it stands (Windows programs end with 32
// bits, a -1 as 4294967295), except two kinds of end: STATUS_CONTROL_C_EXIT, a child ended
// by Ctrl-C, is the host's Ctrl-C status (kind 1, the signal number 2), and the exception
// codes of a crash are another abnormal end (kind 2) with the code's low 8 bits.
#include "platform/launch.h"

#include <windows.h>

namespace {

// A processor's tail is "/s /c \"", the line and its closing quote.
enum { PATH_LIMIT = MAX_PATH - 1, TAIL_LIMIT = 126, PROCESSOR_TAIL_LIMIT = 8 + PROCESSOR_LINE_LIMIT };
enum : uint32_t { CTRL_C_STATUS = INTERRUPTED_END + 2 };

const LaunchStatus NOT_STARTED = {false, 0};

// The exceptions that end a program which does not handle them, as the system lists them,
// and the fail-fast ends of a corrupt stack or heap.
const DWORD crash_codes[] = {
    EXCEPTION_ACCESS_VIOLATION,
    EXCEPTION_DATATYPE_MISALIGNMENT,
    EXCEPTION_BREAKPOINT,
    EXCEPTION_SINGLE_STEP,
    EXCEPTION_ARRAY_BOUNDS_EXCEEDED,
    EXCEPTION_FLT_DENORMAL_OPERAND,
    EXCEPTION_FLT_DIVIDE_BY_ZERO,
    EXCEPTION_FLT_INEXACT_RESULT,
    EXCEPTION_FLT_INVALID_OPERATION,
    EXCEPTION_FLT_OVERFLOW,
    EXCEPTION_FLT_STACK_CHECK,
    EXCEPTION_FLT_UNDERFLOW,
    EXCEPTION_INT_DIVIDE_BY_ZERO,
    EXCEPTION_INT_OVERFLOW,
    EXCEPTION_PRIV_INSTRUCTION,
    EXCEPTION_IN_PAGE_ERROR,
    EXCEPTION_ILLEGAL_INSTRUCTION,
    EXCEPTION_NONCONTINUABLE_EXCEPTION,
    EXCEPTION_STACK_OVERFLOW,
    EXCEPTION_INVALID_DISPOSITION,
    EXCEPTION_GUARD_PAGE,
    EXCEPTION_INVALID_HANDLE,
    0xC0000374,  // STATUS_HEAP_CORRUPTION
    0xC0000409,  // STATUS_STACK_BUFFER_OVERRUN, every fail-fast end
};

BOOL WINAPI keep_running(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Appends text to line at n when at most limit characters long; false otherwise.
bool append(char* line, unsigned& n, const char* text, unsigned limit) {
    unsigned length = 0;
    while (text[length])
        if (++length > limit) return false;
    for (unsigned i = 0; i < length; ++i) line[n++] = text[i];
    return true;
}

uint32_t code_of(DWORD code) {
    if (code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) return CTRL_C_STATUS;
    for (DWORD crash : crash_codes)
        if (code == crash) return ABNORMAL_END | (code & 0xff);
    return code;
}

// Starts path with the command line "PATH" TAIL, the tail at most limit characters long.
LaunchStatus start(const char* path, const char* tail, unsigned limit) {
    static_assert(PROCESSOR_TAIL_LIMIT >= TAIL_LIMIT, "the line holds either tail");
    char line[1 + PATH_LIMIT + 2 + PROCESSOR_TAIL_LIMIT + 1];
    unsigned n = 0;
    line[n++] = '"';
    if (!*path || !append(line, n, path, PATH_LIMIT)) return NOT_STARTED;
    line[n++] = '"';
    line[n++] = ' ';
    if (!append(line, n, tail, limit)) return NOT_STARTED;
    line[n] = '\0';

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    SetConsoleCtrlHandler(keep_running, TRUE);
    LaunchStatus status = NOT_STARTED;
    if (CreateProcessA(path, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        CloseHandle(child.hThread);
        DWORD code;
        // A child whose end cannot be read counts as an abnormal end.
        status = {true, WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                                GetExitCodeProcess(child.hProcess, &code)
                            ? code_of(code)
                            : ABNORMAL_END};
        CloseHandle(child.hProcess);
    }
    SetConsoleCtrlHandler(keep_running, FALSE);
    return status;
}

}  // namespace

LaunchStatus launch_program(const char* path, const char* tail) { return start(path, tail, TAIL_LIMIT); }

LaunchStatus launch_processor(const char* path, const char* line) {
    char tail[PROCESSOR_TAIL_LIMIT + 1] = "/s /c \"";
    unsigned n = 7;
    if (!append(tail, n, line, PROCESSOR_LINE_LIMIT)) return NOT_STARTED;
    tail[n++] = '"';
    tail[n] = '\0';
    return start(path, tail, n);
}
