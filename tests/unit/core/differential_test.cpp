// The engine remembers what it judged until a command line is run or echoed; a plain
// evaluation that judges every name afresh must give the very same transcript: output,
// halts, programs started and their order, "Already up to date" lines. Random makefiles
// and trees (diamonds, repeated targets, cycles, missing files, equal stamps, -n, several
// requested targets, programs that touch files) go through both.
#include <random>
#include <string>
#include <vector>

#include "base/flags.h"
#include "base/output.h"
#include "core_fixture.h"
#include "engine/evaluate.h"
#include "platform/traits.h"
#include "reader/parser.h"
#include "reference_engine.h"
#include "rules/records.h"
#include "runner/search_path.h"

namespace {

struct World {
    std::string makefile;
    std::vector<fake::Entry> files;
    std::vector<std::string> targets;  // requested; none: the first target
    bool n = false;
    std::vector<long long> launch_results;
};

struct Transcript {
    std::string out, err, launches;
    int code;
};

// Every started program touches the file its last word names: it becomes the newest file.
void touch_on_launch() {
    fake::on_launch = [clock = 0](const fake::Launch& launch) mutable {
        std::string word = launch.tail.substr(launch.tail.find_last_of(' ') + 1);
        for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        uint16_t date = fake::date_of(1999, 1, 1), time = fake::time_of(0, 0, 2 * ++clock);
        for (fake::Entry& e : fake::directory) {
            std::string name = e.path;
            for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            if (name == word) {
                e.date = date;
                e.time = time;
                e.fine_time = 0;
                return;
            }
        }
        fake::directory.push_back({word, date, time, ""});
    };
}

Transcript run(const World& w, bool plain) {
    fake::reset();
    reference::reset();
    find_macro("COMSPEC")->body = "C:\\COMMAND.COM";
    search_path_table[0] = "";  // the current directory, as the driver sets it
    fake::directory = w.files;
    fake::directory.push_back({"makefile", 0, 0, w.makefile});
    fake::launch_results = w.launch_results;
    touch_on_launch();
    int code = 0;
    try {
        if (parse_makefile("makefile")) halt("Halting - Makefile contains syntax errors\n");
        flag_n = w.n ? 1 : 0;
        std::vector<std::string> names = w.targets;
        if (names.empty() && target_list) names.push_back(target_list->name.get());
        for (const std::string& name : names)
            if (!(plain ? reference::make_target(name.c_str()) : make_target(name.c_str())))
                say(HANDLE_ERR, "%s  Already up to date\n", name.c_str());
    } catch (const fake::Halted& h) { code = h.code; }
    std::string launches;
    for (const fake::Launch& l : fake::launches)
        launches += (l.processor ? "P:" : "L:") + l.path + " " + l.tail + "\n";
    return {fake::out, fake::err, launches, code};
}

// Names a makefile of the world may use, some in a folder; each is spelled in a random case
// wherever it is written.
const char* const POOL[] = {"A", "B", "C", "D.OBJ", "E.C", "F", "G.H", "SUB\\K.C", "SUB\\L"};
const int POOL_SIZE = sizeof POOL / sizeof POOL[0];

std::string spelled(std::mt19937& rng, const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z' && rng() % 2) c = static_cast<char>(c - 'A' + 'a');
    if (s.find('\\') != std::string::npos && rng() % 4 == 0) s[s.find('\\')] = '/';
    return s;
}

World generate(std::mt19937& rng) {
    World w;
    int rules = 1 + static_cast<int>(rng() % 9);
    for (int r = 0; r < rules; ++r) {
        int target = static_cast<int>(rng() % POOL_SIZE);
        std::string line = spelled(rng, POOL[target]) + " :";
        std::vector<std::string> written;
        for (int d = static_cast<int>(rng() % 4); d > 0; --d) {
            // Mostly names of the pool before the target, so most graphs are acyclic and deep.
            int pick = target > 0 && rng() % 12 ? static_cast<int>(rng() % target)
                                                : static_cast<int>(rng() % POOL_SIZE);
            std::string name = spelled(rng, POOL[pick]);
            bool repeated = false;
            for (const std::string& x : written) repeated |= x == name;
            if (repeated) continue;  // a repeat on one line is a syntax error
            written.push_back(name);
            line += " " + name;
        }
        std::string commands;
        for (int c = static_cast<int>(rng() % 3); c > 0; --c)
            commands += std::string("\t") + (rng() % 2 ? "run " : "echo ") +
                        spelled(rng, POOL[rng() % POOL_SIZE]) + "\n";
        if (commands.empty() && rng() % 4 == 0) line += " ; run " + std::string(POOL[target]);
        w.makefile += line + "\n" + commands;
    }
    for (const char* name : POOL)
        if (rng() % 10 < 8) {
            w.files.push_back({name, fake::date_of(1995, 1, 1 + static_cast<int>(rng() % 3)),
                               fake::time_of(12, 0, 2 * static_cast<int>(rng() % 2)), ""});
            w.files.back().fine_time = static_cast<uint32_t>(rng() % 2);
        }
    w.files.push_back({"RUN.EXE", 0, 0, ""});
    for (int t = static_cast<int>(rng() % 4); t > 0; --t)
        w.targets.push_back(spelled(rng, POOL[rng() % POOL_SIZE]));
    w.n = rng() % 3 == 0;
    if (rng() % 8 == 0) w.launch_results = {0, 0, 1};
    return w;
}

std::string shown(const World& w, const Transcript& t) {
    std::string targets;
    for (const std::string& name : w.targets) targets += " " + name;
    // A long makefile is left out: its lines are all alike.
    return "makefile:\n" + (w.makefile.size() < 2000 ? w.makefile : "(long)\n") + "targets:" + targets +
           (w.n ? " (-n)" : "") + "\nout:\n" + t.out + "err:\n" + t.err + "launches:\n" + t.launches +
           "exit " + std::to_string(t.code);
}

class DifferentialTest : public CoreTest {};

TEST_F(DifferentialTest, RememberingGivesThePlainTranscript) {
    std::mt19937 rng(20261222);
    int halted = 0, echoed = 0, quiet = 0;
    for (int i = 0; i < 4000; ++i) {
        World w = generate(rng);
        Transcript plain = run(w, true), remembering = run(w, false);
        ASSERT_EQ(shown(w, remembering), shown(w, plain)) << "world " << i;
        halted += plain.code != 0;
        echoed += plain.code == 0 && !plain.out.empty();
        quiet += plain.code == 0 && plain.out.empty();
    }
    // The worlds cover every end of a run: a halt, commands run or echoed, nothing to do.
    EXPECT_GT(halted, 400);
    EXPECT_GT(echoed, 400);
    EXPECT_GT(quiet, 400);
}

// A name judged once near the top is met again deep down, where its own chain no longer
// fits the nesting limit: both halt, at the same name. Nothing runs, so nothing is forgotten.
TEST_F(DifferentialTest, DepthLimitHoldsForANameJudgedBefore) {
    for (int slack : {-1, 0, 1}) {
        World w;
        int chain = MAX_MAKE_DEPTH - 4 + slack;
        w.makefile = "top : x c1\nx : y\ny : z\n";
        for (int i = 1; i < chain; ++i)
            w.makefile += "c" + std::to_string(i) + " : c" + std::to_string(i + 1) + "\n";
        w.makefile += "c" + std::to_string(chain) + " : x\n";
        w.files = {{"Z", fake::date_of(1995, 1, 1), 0, ""}};
        Transcript plain = run(w, true), remembering = run(w, false);
        EXPECT_EQ(shown(w, remembering), shown(w, plain)) << slack;
        EXPECT_EQ(plain.code != 0, slack > 0) << slack;
    }
}

}  // namespace
