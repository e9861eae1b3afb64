// Tests of the Windows platform, run under Wine in a fresh directory: the directory lookup
// (DOS matching on long names only, with the rows the host and the fake match alike;
// ordinary files only, order, upper-cased long names, stamps and sizes), file reading, the
// environment, the heap and the launch status. The
// argument names the folder of the fixture programs. Prints each failure; exits with 1 when
// any check failed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../unit/device_rows.h"
#include "../unit/found_names.h"
#include "../unit/lookup_rows.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/launch.h"
#include "platform/lookup.h"

namespace {

int failures;

void check(bool ok, int line, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAIL line %d: %s\n", line, what.c_str());
}
#define CHECK(ok, what) check((ok), __LINE__, (what))

std::string joined(const Names& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return "{" + text + "}";
}

void write_file(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string read_file(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    char buffer[4096];
    DWORD got;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got)
        bytes.append(buffer, got);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return bytes;
}

// Sets a file's last write time to a moment of UTC and ticks (100 ns) past it.
void set_write_time(const std::string& path, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                    WORD second, unsigned ticks = 0) {
    SYSTEMTIME utc = {year, month, 0, day, hour, minute, second, 0};
    FILETIME time;
    SystemTimeToFileTime(&utc, &time);
    unsigned long long exact =
        ((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) + ticks;
    time.dwLowDateTime = static_cast<DWORD>(exact);
    time.dwHighDateTime = static_cast<DWORD>(exact >> 32);
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// The rows the host and the fake match alike, each in a directory of its own, written in
// another case in the pattern.
void test_shared_rows() {
    int number = 0;
    for (const LookupRow& row : lookup_rows) {
        std::string dir = "row" + std::to_string(number++);
        CreateDirectoryA(dir.c_str(), nullptr);
        write_file(dir + "\\" + row.file, "x");
        FindRecord record;
        bool found =
            find_first_entry(&record, ("ROW" + std::to_string(number - 1) + "\\" + row.pattern).c_str()) ==
            FIND_MATCH;
        CHECK(found == row.matches, std::string(row.pattern) + " against " + row.file);
    }
}

// Windows answers a device name with a made-up entry: no search takes it for a file. The
// ordinary names are found once they exist.
void test_device_names() {
    CreateDirectoryA("devices", nullptr);
    SetCurrentDirectoryA("devices");
    CreateDirectoryA("sub", nullptr);
    for (const DeviceRow& row : device_rows) {
        if (!row.device) write_file(row.pattern, "x");
        FindRecord record;
        CHECK((find_first_entry(&record, row.pattern) == FIND_MATCH) != row.device, row.pattern);
    }
    SetCurrentDirectoryA("..");
}

// Each row in a directory of its own holding the files, the pattern written below it: the
// order of several matches, long names with blanks, and short names never matched.
void test_matching() {
    const struct {
        const char* pattern;
        Names files;
        Names found;
    } rows[] = {
        // Windows' own matching would take X.HTML through its short name X~1.HTM.
        {"*.HTM", {"x.html", "y.htm"}, {"Y.HTM"}},
        {"X.HT?", {"x.html"}, {}},
        {"x.htm", {"x.html"}, {}},
        {"*.*", {"b.txt", "A.txt", "c.TXT"}, {"A.TXT", "B.TXT", "C.TXT"}},
        {"CC.???",
         {"cc.exe", "cc.com", "Cc.Bat", "ccx.exe", "cc.exec", "cc"},
         {"CC", "CC.BAT", "CC.COM", "CC.EXE"}},
        {"long*.txt", {"Long Name With Blanks.txt"}, {"LONG NAME WITH BLANKS.TXT"}},
        {"long name with blanks.txt", {"Long Name With Blanks.txt"}, {"LONG NAME WITH BLANKS.TXT"}},
        {"my?notes.txt", {"my notes.txt", "my_notes.txt"}, {"MY NOTES.TXT", "MY_NOTES.TXT"}},
    };
    int number = 0;
    for (const auto& row : rows) {
        std::string dir = "match" + std::to_string(number++);
        CreateDirectoryA(dir.c_str(), nullptr);
        for (const std::string& file : row.files) write_file(dir + "\\" + file, "x");
        Names found = found_names(dir + "\\" + row.pattern);
        CHECK(found == row.found,
              std::string(row.pattern) + " found " + joined(found) + ", not " + joined(row.found));
        // The same with "/" and the directory written in another case.
        std::string upper_dir = "MATCH" + std::to_string(number - 1);
        CHECK(found_names(upper_dir + "/" + row.pattern) == row.found, std::string("/") + row.pattern);
    }
}

// Only ordinary files: no directories, no hidden or system files, nor a short name that
// Windows would take for its long one.
void test_ordinary_files_only() {
    CreateDirectoryA("kinds", nullptr);
    CreateDirectoryA("kinds\\sub", nullptr);
    CreateDirectoryA("kinds\\dir.c", nullptr);
    write_file("kinds\\plain.c", "x");
    write_file("kinds\\hidden.c", "x");
    write_file("kinds\\system.c", "x");
    CHECK(found_names("kinds\\sub").empty(), "a directory by name");
    CHECK(found_names("kinds\\*.c") == (Names{"HIDDEN.C", "PLAIN.C", "SYSTEM.C"}),
          "*.c passes over the directory dir.c: " + joined(found_names("kinds\\*.c")));
    bool hidden = SetFileAttributesA("kinds\\hidden.c", FILE_ATTRIBUTE_HIDDEN) &&
                  (GetFileAttributesA("kinds\\hidden.c") & FILE_ATTRIBUTE_HIDDEN);
    bool system = SetFileAttributesA("kinds\\system.c", FILE_ATTRIBUTE_SYSTEM) &&
                  (GetFileAttributesA("kinds\\system.c") & FILE_ATTRIBUTE_SYSTEM);
    if (hidden && system) {
        CHECK(found_names("kinds\\*.c") == Names{"PLAIN.C"},
              "*.c found " + joined(found_names("kinds\\*.c")));
        CHECK(found_names("kinds\\hidden.c").empty(), "a hidden file by name");
        CHECK(found_names("kinds\\system.c").empty(), "a system file by name");
    } else {
        std::printf("note: this file system keeps no hidden or system attribute; those rows were not run\n");
    }
    write_file("kinds\\A Long File Name.txt", "x");
    char short_name[MAX_PATH];
    DWORD n = GetShortPathNameA("kinds\\A Long File Name.txt", short_name, sizeof short_name);
    if (n && n < sizeof short_name && std::string(short_name) != "kinds\\A Long File Name.txt")
        CHECK(found_names(short_name).empty(), std::string("the short name ") + short_name);
}

// A match whose long name does not fit the record is refused, by name; a shorter one fits.
void test_names_too_long() {
    CreateDirectoryA("long", nullptr);
    std::string longest(79, 'n'), too_long(80, 'n');
    write_file("long\\" + longest, "x");
    FindRecord record;
    CHECK(find_first_entry(&record, ("long\\" + longest).c_str()) == FIND_MATCH, "79 characters fit");
    write_file("long\\" + too_long, "x");
    CHECK(find_first_entry(&record, ("long\\" + too_long).c_str()) == FIND_NAME_TOO_LONG, "80 by name");
    CHECK(find_refused_name() == too_long, std::string("the refused name ") + find_refused_name());
    CHECK(find_first_entry(&record, "long\\*") == FIND_MATCH, "the first match fits");
    CHECK(find_next_entry(&record) == FIND_NAME_TOO_LONG, "the next does not");
    CHECK(find_next_entry(&record) == FIND_NONE, "a refusal ends the search");
}

void test_stamps_and_size() {
    // DOS's words count two seconds; the fine part, the ticks of 100 ns past them.
    const struct {
        WORD year, month, day, hour, minute, second;
        unsigned ticks;
        uint16_t date, time;
        uint32_t fine;
    } rows[] = {
        {2001, 2, 3, 4, 5, 6, 0, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3, 0},
        {2001, 2, 3, 4, 5, 6, 1, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3, 1},
        {2001, 2, 3, 4, 5, 7, 0, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3, 10000000},
        {2001, 2, 3, 4, 5, 7, 9999999, (21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3, 19999999},
        {1980, 1, 1, 0, 0, 0, 0, (1 << 5) | 1, 0, 0},
        {1979, 12, 31, 23, 59, 58, 5, (1 << 5) | 1, 0, 0},
        {2107, 12, 31, 23, 59, 58, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 0},
        {2150, 6, 1, 12, 0, 0, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 19999999},
    };
    write_file("stamp.dat", std::string(70001, 'x'));
    for (const auto& row : rows) {
        set_write_time("stamp.dat", row.year, row.month, row.day, row.hour, row.minute, row.second,
                       row.ticks);
        FindRecord record;
        CHECK(find_first_entry(&record, "stamp.dat") == 1, "stamp.dat found");
        CHECK(record.date == row.date && record.time == row.time && record.fine_time == row.fine,
              "stamp of " + std::to_string(row.year) + ": " + std::to_string(record.date) + " " +
                  std::to_string(record.time) + " " + std::to_string(record.fine_time));
        CHECK(record.size == 70001, "size " + std::to_string(record.size));
        CHECK(std::string(record.name) == "STAMP.DAT", record.name);
    }
}

void test_files() {
    write_file("read.txt", "line one\r\nline two\n");
    int handle = file_open("READ.TXT");
    CHECK(handle != -1, "read.txt opens");
    CHECK(file_size(handle) == 19, "size from the handle: " + std::to_string(file_size(handle)));
    char buffer[64];
    unsigned got = file_read(handle, buffer, sizeof buffer);
    CHECK(std::string(buffer, got) == "line one\r\nline two\n", "the bytes as they are");
    CHECK(file_read(handle, buffer, sizeof buffer) == 0, "0 at the end");
    file_close(handle);
    CHECK(file_open("missing.txt") == -1, "a missing file");
    CreateDirectoryA("adir", nullptr);
    CHECK(file_open("adir") == -1, "a directory");
    int device = file_open("NUL");
    if (device != -1) {
        CHECK(file_size(device) == -1, "a device has no size");
        file_close(device);
    }
}

// Must run first: the environment service takes the block at its first call.
void test_environment() {
    SetEnvironmentVariableA("=Q:", "Q:\\somewhere");
    SetEnvironmentVariableA("Mixed_Name", "Value=with=Equals");
    Names strings;
    for (int i = 0; env_string_length(i) >= 0; ++i) {
        std::string text(static_cast<size_t>(env_string_length(i)) + 1, '?');
        env_string_copy(i, &text[0]);
        CHECK(text.back() == '\0', "copied with its NUL");
        text.pop_back();
        strings.push_back(text);
    }
    int own = 0;
    for (const std::string& text : strings) {
        CHECK(text[0] != '=', "a string beginning with = is passed over: " + text);
        own += text == "MIXED_NAME=Value=with=Equals";
    }
    CHECK(own == 1, "the name upper-cased, the value as it stands");
    CHECK(env_string_length(static_cast<int>(strings.size())) == -1, "-1 past the last");
    CHECK(env_string_length(-1) == -1, "-1 before the first");
}

void test_heap() {
    char* a = static_cast<char*>(heap_alloc(0));
    char* b = static_cast<char*>(heap_alloc(1));
    char* big = static_cast<char*>(heap_alloc(3u << 20));
    CHECK(a && b && a != b, "every call gives a block of its own");
    CHECK(reinterpret_cast<uintptr_t>(b) % 16 == 0, "blocks are aligned");
    CHECK(big != nullptr, "a block larger than one commit step");
    if (big) big[(3u << 20) - 1] = 'x';  // committed to its last byte
    CHECK(heap_alloc(300u << 20) == nullptr, "more than the reserve");
    CHECK(heap_alloc(16) != nullptr, "the heap goes on after a refusal");
}

// A copy of a fixture program with its setting written after the marker.
void install_fixture(const std::string& program, const std::string& path, const std::string& setting) {
    std::string image = read_file(program);
    const std::string marker = "VEXIL-FIXTURE:";
    size_t at = image.find(marker) + marker.size();
    std::string value = setting + '\0';
    image.replace(at, value.size(), value);
    write_file(path, image);
}

// The launch status of a launch as one number, -1 for a program that could not be started,
// and its standard output, which goes to a file meanwhile.
long long launch_logged(bool processor, const std::string& path, const std::string& text,
                        std::string* output) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE log =
        CreateFileA("launch.log", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, log);
    LaunchStatus status =
        processor ? launch_processor(path.c_str(), text.c_str()) : launch_program(path.c_str(), text.c_str());
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(log);
    *output = read_file("launch.log");
    return status.started ? static_cast<long long>(status.code) : -1;
}

void test_launch(const std::string& testkit) {
    // Codes stand as they are, wider than DOS's 8 bits and with the top bit set, but for
    // Ctrl-C and the crashes.
    const struct {
        const char* code;
        long long status;
    } rows[] = {
        {"0", 0},
        {"200", 200},
        {"300", 300},
        {"2147483647", 2147483647},
        {"4294967295", 4294967295},  // exit code -1
        {"2147500037", 2147500037},  // 0x80004005, E_FAIL
        {"3221225781", 3221225781},  // 0xC0000135, a DLL not found: no crash
        {"3221225786", 0x102},       // STATUS_CONTROL_C_EXIT: the host's status for Ctrl-C
        {"3221225477", 0x205},       // 0xC0000005, an access violation: 512 and the low 8 bits
        {"3221225725", 0x2fd},       // 0xC00000FD, a stack overflow
        {"3221225501", 0x21d},       // 0xC000001D, an illegal instruction
        {"3221225620", 0x294},       // 0xC0000094, an integer divide by zero
        {"2147483651", 0x203},       // 0x80000003, a breakpoint
        {"3221226505", 0x209},       // 0xC0000409, a fail-fast end
    };
    CreateDirectoryA("my tools", nullptr);
    std::string output;
    for (const auto& row : rows) {
        install_fixture(testkit + "\\SHOWTAIL.EXE", "my tools\\cc.exe", row.code);
        long long status = launch_logged(false, "my tools\\cc.exe", "a  b ", &output);
        CHECK(status == row.status, std::string("exit code ") + row.code + " gave " + std::to_string(status));
        CHECK(output == "[a  b ]\r\n", "the tail as it stands: " + output);
    }
    install_fixture(testkit + "\\SHOWTAIL.EXE", "my tools\\cc.exe", "0 log");
    launch_logged(false, "my tools\\cc.exe", "x", &output);
    CHECK(output == "[x]\r\nPATH my tools\\cc.exe\r\nLINE \"my tools\\cc.exe\" x\r\n",
          "the command line: " + output);
    launch_logged(false, "my tools\\cc.exe", "", &output);
    CHECK(output == "[]\r\nPATH my tools\\cc.exe\r\nLINE \"my tools\\cc.exe\" \r\n",
          "an empty tail: " + output);

    install_fixture(testkit + "\\STANDIN.EXE", "proc.exe", "7");
    CHECK(launch_logged(true, "proc.exe", "echo  a;b", &output) == 7, "the processor's status");
    CHECK(output == "{echo  a;b}\r\n", "the processor gets the line: " + output);
    // cmd.exe's /s strips the quotes around the line and keeps the line's own.
    install_fixture(testkit + "\\SHOWTAIL.EXE", "proc.exe", "0");
    launch_logged(true, "proc.exe", "\"my tools\\cc\" \"a b\"", &output);
    CHECK(output == "[/s /c \"\"my tools\\cc\" \"a b\"\"]\r\n", "the processor's tail: " + output);
    std::string longest = "echo " + std::string(PROCESSOR_LINE_LIMIT - 5, 'x');
    launch_logged(true, "proc.exe", longest, &output);
    CHECK(output == "[/s /c \"" + longest + "\"]\r\n", "a line of 123 characters: " + output);
    CHECK(launch_logged(true, "proc.exe", longest + "x", &output) == -1, "a line of 124 characters");
    CHECK(launch_logged(true, "", "echo", &output) == -1, "no processor named");

    CHECK(launch_logged(false, "no such.exe", "x", &output) == -1, "a missing program");
    CHECK(launch_logged(false, "", "x", &output) == -1, "an empty path");
    CHECK(launch_logged(false, "my tools", "x", &output) == -1, "a directory");
    CHECK(launch_logged(false, "read.txt", "x", &output) == -1, "a file that is no program");
    CHECK(launch_logged(false, "my tools\\cc.exe", std::string(127, 'x'), &output) == -1,
          "a tail of 127 characters");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: PLATFORM_TESTS.EXE TESTKIT-FOLDER\n");
        return 2;
    }
    test_environment();
    test_shared_rows();
    test_matching();
    test_device_names();
    test_ordinary_files_only();
    test_names_too_long();
    test_stamps_and_size();
    test_files();
    test_heap();
    test_launch(argv[1]);
    std::printf("%s: %d failed checks\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
