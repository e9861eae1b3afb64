// DOS wildcard matching as rows of pattern, file and outcome, run against the host's lookup
// and against the unit tests' fake directory, so that both match alike.
#pragma once

struct LookupRow {
    const char* pattern;
    const char* file;
    bool matches;
};

inline constexpr LookupRow lookup_rows[] = {
    {"CC.???", "CC.EXE", true},    {"CC.???", "cc.c", true},     {"CC.???", "CC.", true},
    {"CC.???", "CC", true},        {"CC.???", "CC.EXEC", false}, {"CC.???", "CCX.EXE", false},
    {"cc.???", "Cc.Bat", true},    {"*", "makefile", true},      {"*", "a.c", false},
    {"*.*", "makefile", true},     {"*.*", "a.c", true},         {"*.*", "a.b.c", true},
    {"*.C", "main.c", true},       {"*.C", "main.cc", false},    {"*.C*", "main.cpp", true},
    {"M*.C", "main.c", true},      {"M*.C", "xmain.c", false},   {"M*X.C", "main.c", true},
    {"MA?N.C", "main.c", true},    {"MA?N.C", "man.c", false},   {"MAIN?.C", "main.c", true},
    {"MAIN??.C?", "main.c", true}, {"?.C", "ab.c", false},       {"??.C", "a.c", true},
    {"A.B.*", "a.b.c", true},      {"*.B", "a.b.c", false},      {"*.C", "a.b.c", true},
    {"main.c", "MAIN.C", true},    {"MAIN", "main.c", false},    {"MAIN.C", "main.c.bak", false},
    {"MAIN.?", "main", true},      {"main.??", "main", true},    {"main.???", "main", true},
    {"*.", "makefile", true},      {"*.", "a.c", false},
};
