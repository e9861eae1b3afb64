// Everything the core asks of the operating system, answered from memory. Names are matched
// with the same DOS rule as the host's lookup, and refused, as there, when a match's name is
// too long for the record.
#include "fake_platform.h"

#include <cstdlib>
#include <cstring>

#include "base/names.h"
#include "driver/driver.h"
#include "os/common/dos_match.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/launch.h"
#include "platform/lookup.h"
#include "platform/programs.h"
#include "platform/read_ahead.h"
#include "platform/stack.h"

namespace fake {

std::string out;
std::string err;
std::vector<std::string> environment;
std::vector<Entry> directory;
std::vector<Launch> launches;
std::vector<long long> launch_results;
PathForm path_form;
long heap_left;
long lookups_left;
std::function<void(const Launch&)> on_launch;

namespace {

struct OpenFile {
    std::string content;
    size_t at;
    bool in_use;
};
std::vector<OpenFile> open_files;

// The pattern of every search since the last reset: a record's state holds only an index
// into this list, so that it fits the small record of DOS as well.
std::vector<std::string> patterns;

// Every block the heap gave since the last reset, which frees them: nothing of the core
// refers to them once its globals are cleared. Until then they stay reachable from here,
// up to the leak check at exit, which is why the list itself is never destroyed.
std::vector<void*>& heap_blocks = *new std::vector<void*>;

std::string& refused_name = *new std::string;

}  // namespace

void reset() {
    for (void* block : heap_blocks) std::free(block);
    heap_blocks.clear();
    open_files.clear();
    refused_name.clear();
    patterns.clear();
    out.clear();
    err.clear();
    environment.clear();
    directory.clear();
    launches.clear();
    launch_results.clear();
    path_form = {';', '\\'};
    on_launch = nullptr;
    heap_left = 1 << 24;
    lookups_left = -1;
    reset_core();
}

uint16_t date_of(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

uint16_t time_of(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

namespace {

// Upper case with "/" read as "\", as the host's paths are.
std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return s;
}

void split_path(const std::string& path, std::string& dir, std::string& name) {
    size_t cut = last_component_at(path.c_str());
    dir = path.substr(0, cut);
    name = path.substr(cut);
}

// The search state: the pattern's index in patterns and the index of the next entry to try.
struct State {
    uint32_t pattern;
    uint32_t next;
};
static_assert(sizeof(State) <= FIND_STATE_SIZE, "search state must fit the record");

FindResult find_from(FindRecord* record) {
    State state;
    std::memcpy(&state, record->state, sizeof state);
    std::string dir, name;
    split_path(upper(patterns[state.pattern]), dir, name);
    for (uint32_t i = state.next; i < directory.size(); ++i) {
        std::string edir, ename;
        split_path(upper(directory[i].path), edir, ename);
        if (edir != dir || !dos_name_matches(name.c_str(), ename.c_str())) continue;
        // A refusal ends the search, as on the host.
        state.next = ename.size() < sizeof record->name ? i + 1 : static_cast<uint32_t>(directory.size());
        std::memcpy(record->state, &state, sizeof state);
        if (ename.size() >= sizeof record->name) {
            refused_name = directory[i].path.substr(directory[i].path.size() - ename.size());
            return FIND_NAME_TOO_LONG;
        }
        record->date = directory[i].date;
        record->time = directory[i].time;
#if FINE_STAMPS
        record->fine_time = directory[i].fine_time;
#endif
        record->size = static_cast<uint32_t>(directory[i].content.size());
        std::memcpy(record->name, ename.c_str(), ename.size() + 1);
        return FIND_MATCH;
    }
    return FIND_NONE;
}

}  // namespace
}  // namespace fake

void write_handle(int handle, const char* bytes, unsigned length) {
    (handle == HANDLE_ERR ? fake::err : fake::out).append(bytes, length);
}

void exit_process(int code) { throw fake::Halted{code}; }

void* heap_alloc(unsigned size) {
    if (static_cast<long>(size) > fake::heap_left) return nullptr;
    fake::heap_left -= size;
    fake::heap_blocks.push_back(std::calloc(1, size ? size : 1));
    return fake::heap_blocks.back();
}

int env_string_length(int index) {
    if (index >= static_cast<int>(fake::environment.size())) return -1;
    return static_cast<int>(fake::environment[index].size());
}

void env_string_copy(int index, char* dest) { std::strcpy(dest, fake::environment[index].c_str()); }

int file_open(const char* path) {
    for (const fake::Entry& e : fake::directory) {
        if (fake::upper(e.path) != fake::upper(path)) continue;
        fake::open_files.push_back({e.content, 0, true});
        return static_cast<int>(fake::open_files.size() - 1);
    }
    return -1;
}

long file_size(int handle) { return static_cast<long>(fake::open_files[handle].content.size()); }

unsigned file_read(int handle, char* buffer, unsigned capacity) {
    fake::OpenFile& f = fake::open_files[handle];
    size_t n = std::min<size_t>(capacity, f.content.size() - f.at);
    std::memcpy(buffer, f.content.data() + f.at, n);
    f.at += n;
    return static_cast<unsigned>(n);
}

void file_close(int handle) { fake::open_files[handle].in_use = false; }

FindResult find_first_entry(FindRecord* record, const char* pattern) {
    if (fake::lookups_left == 0) throw fake::Exhausted{};
    if (fake::lookups_left > 0) --fake::lookups_left;
    fake::State state{static_cast<uint32_t>(fake::patterns.size()), 0};
    fake::patterns.push_back(pattern);
    std::memcpy(record->state, &state, sizeof state);
    return fake::find_from(record);
}

FindResult find_next_entry(FindRecord* record) { return fake::find_from(record); }

const char* find_refused_name() { return fake::refused_name.c_str(); }

// The tests' stack is the host's, which holds every nesting the engine allows.
unsigned long stack_room(const void*) { return ~0ul; }

void foresee_lookup(const char*) {}

void foresee_done() {}

namespace {

LaunchStatus scripted_launch(const char* path, const char* tail, bool processor) {
    long long status = 0;
    if (!fake::launch_results.empty()) {
        status = fake::launch_results.front();
        fake::launch_results.erase(fake::launch_results.begin());
    }
    fake::launches.push_back({path, tail, processor, status, fake::out.size()});
    if (fake::on_launch) fake::on_launch(fake::launches.back());
    if (status == fake::NOT_STARTED) return {false, 0};
    return {true, static_cast<uint32_t>(status)};
}

}  // namespace

LaunchStatus launch_program(const char* path, const char* tail) { return scripted_launch(path, tail, false); }

// As on DOS, an empty path names no processor; nothing is started.
LaunchStatus launch_processor(const char* path, const char* line) {
    if (!*path) return {false, 0};
    return scripted_launch(path, line, true);
}

// Under DOS's limits the platform header answers as DOS does.
#if EXTENSIONLESS_PROGRAMS
PathForm path_form(const char*) { return fake::path_form; }

bool is_extensionless_program(const char* path) {
    for (const fake::Entry& e : fake::directory)
        if (e.executable && fake::upper(e.path) == fake::upper(path)) return true;
    return false;
}
#endif
