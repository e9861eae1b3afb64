// The test harness: runs one case of the Wine tests in the current directory. Its argument
// names the case (KEY); CTL\KEY.TXT beside the harness holds the program path, the text
// that follows the quoted path in the command line, and the environment strings, one a
// line. The program runs with exactly that environment, its standard input empty, its
// standard output and error in OUT\KEY.OUT and OUT\KEY.ERR, in a job that ends it and every
// program it started when the time limit passes. OUT\KEY.XIT then receives its exit code,
// "timeout", or -1 when it could not be started (the reason in OUT\KEY.ERR).
#include "kit/common/control.h"
#include "kit/win/fixture.h"

namespace {

enum { PATH_SIZE = MAX_PATH, CONTROL_SIZE = 65536, TIME_LIMIT_MS = 20000 };

char control[CONTROL_SIZE + 1];
char environment[CONTROL_SIZE + 3];
char command_line[CONTROL_SIZE + PATH_SIZE + 3];

// The folder of the harness with its separator, then parts.
void own_path(char* path, const char* folder, const char* key, const char* extension) {
    DWORD n = GetModuleFileNameA(nullptr, path, PATH_SIZE);
    while (n && path[n - 1] != '\\') --n;
    path[n] = '\0';
    append_text(path, folder);
    append_text(path, key);
    append_text(path, extension);
}

HANDLE inheritable(const char* path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition, 0, nullptr);
}

void write_text(const char* path, const char* text) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    write_string(file, text);
    CloseHandle(file);
}

void decimal(DWORD value, char* text) {
    char digits[12];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) *text++ = digits[--count];
    *text = '\0';
}

// Runs the program; its exit code into status, or "timeout".
bool run(const char* program, const char* rest, HANDLE out, HANDLE err, char* status) {
    command_line[0] = '"';
    command_line[1] = '\0';
    append_text(command_line, program);
    append_text(command_line, "\"");
    append_text(command_line, rest);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = out;
    startup.hStdError = err;
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    PROCESS_INFORMATION child;
    if (!CreateProcessA(program, command_line, nullptr, nullptr, TRUE, CREATE_SUSPENDED, environment, nullptr,
                        &startup, &child)) {
        // Seen now and then under Wine: the error goes where the case's report shows it.
        char line[64] = "harness: CreateProcess failed, error ";
        char code[12];
        decimal(GetLastError(), code);
        append_text(line, code);
        append_text(line, "\r\n");
        write_string(err, line);
        return false;
    }
    AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    DWORD code = 0;
    if (WaitForSingleObject(child.hProcess, TIME_LIMIT_MS) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(child.hProcess, &code)) {
        decimal(code, status);
    } else {
        append_text(status, "timeout");
    }
    TerminateJobObject(job, 1);
    return true;
}

}  // namespace

extern "C" void program_entry() {
    const char* key = fixture_tail();
    char path[PATH_SIZE * 2];
    own_path(path, "CTL\\", key, ".TXT");
    if (!read_control(path, control, CONTROL_SIZE)) ExitProcess(1);
    char* cursor = control;
    const char* program = next_line(cursor);
    const char* rest = next_line(cursor);
    environment_block(cursor, environment);

    own_path(path, "OUT\\", key, ".OUT");
    HANDLE out = inheritable(path, GENERIC_WRITE, CREATE_ALWAYS);
    own_path(path, "OUT\\", key, ".ERR");
    HANDLE err = inheritable(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) ExitProcess(1);
    char status[16] = "";
    if (!run(program, rest, out, err, status)) append_text(status, "-1");
    CloseHandle(out);
    CloseHandle(err);
    own_path(path, "OUT\\", key, ".XIT");
    write_text(path, status);
    ExitProcess(0);
}
