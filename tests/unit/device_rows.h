// Names and whether each is a DOS device name, which no lookup takes for a file: in any case,
// with an extension, after a folder or a drive; the rows beside them are ordinary names.
#pragma once

struct DeviceRow {
    const char* pattern;
    bool device;
};

inline constexpr DeviceRow device_rows[] = {
    {"NUL", true},     {"nul", true},        {"Con", true},      {"AUX", true},     {"prn", true},
    {"COM1", true},    {"com9", true},       {"LPT1", true},     {"Lpt9", true},    {"con.c", true},
    {"NUL.TXT", true}, {"lpt1.a.b", true},   {"SUB\\AUX", true}, {"sub/nul", true}, {"C:CON", true},
    {"NUL:", true},    {"nul .txt", true},   {"COM0", false},    {"COM10", false},  {"LPT", false},
    {"NULL", false},   {"CONSOLE.C", false}, {"a.con", false},   {"xnul", false},
};
