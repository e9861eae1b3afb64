// The makefile reader: loading with its character conventions, the scanner's events, and
// the parser's rules, errors, trace and dump.
#include <string>
#include <vector>

#include "base/flags.h"
#include "core_fixture.h"
#include "reader/loader.h"
#include "reader/parser.h"
#include "reader/scanner.h"
#include "rules/records.h"

namespace {

// What a parse leaves, with the trace (every event on its own) or without it (plain lines
// cut in one pass each): its errors or halt, standard error and the database.
struct Outcome {
    std::string result, err, db;
    bool operator==(const Outcome& o) const { return result == o.result && err == o.err && db == o.db; }
    friend void PrintTo(const Outcome& o, std::ostream* os) {
        *os << o.result << " / err: " << o.err << " / db: " << o.db;
    }
};

class ReaderTest : public CoreTest {
  protected:
    std::string load(const std::string& bytes) {
        add_file("makefile", bytes);
        return load_makefile("makefile")->cursor;
    }

    // Every event of a text as "NAME'token'" joined by blanks.
    static std::string events_of(std::string text) {
        InputSource source{text.data(), nullptr};
        Scanner scan;
        start_scan(scan, &source);
        std::string trace;
        for (int event = next_token(scan); event != EV_EOF; event = next_token(scan))
            trace += std::string(event_name(event)) + "'" + scan.token + "' ";
        EXPECT_EQ(scan.input_stack, nullptr);
        return trace;
    }

    // The database as text: one line per target, its dependents and commands.
    static std::string database() {
        std::string db;
        for (TargetEntry* t = target_list; t; t = t->next) {
            db += t->name;
            db += ":";
            for (DependentNode* d = t->dependents; d; d = d->next) db += std::string(" ") + d->name.get();
            for (CommandNode* c = t->commands; c; c = c->next) db += std::string(" [") + c->text.get() + "]";
            db += "\n";
        }
        return db;
    }

    int parse(const std::string& makefile) {
        add_file("makefile", makefile);
        return parse_makefile("makefile");
    }

    Outcome outcome(const std::string& makefile, bool traced) {
        fake::reset();
        flag_d = traced;
        int errors = 0;
        int code = halt_code([&] { errors = parse(makefile); });
        Outcome o{code < 0 ? "errors " + std::to_string(errors) : "halt " + std::to_string(code), fake::err,
                  database()};
        fake::reset();
        return o;
    }

    // The outcome of the parse without the trace, which must equal the traced one.
    Outcome parsed_both_ways(const std::string& makefile) {
        Outcome plain = outcome(makefile, false);
        EXPECT_EQ(plain, outcome(makefile, true)) << "makefile: " << makefile;
        return plain;
    }
};

TEST_F(ReaderTest, LoaderResolvesCharacterConventions) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"all : a # the first rule\nx", "all : a \nx"},
        {"# only a comment\nb", "\nb"},
        {"a\\#b", "a#b"},
        {"a\\b", "a\\b"},
        {"x\\\r\ny", "x\ry"},
        {"x\\\ny", "x\ry"},
        {"x\\ \ny", "x\\ \ny"},
        {"a\rb\r\n", "ab\n"},
        {"tail\\", "tail"},
        {"tail\\\x1a", "tail"},
        {"stop\x1a"
         "after",
         "stop"},
        {"# comment \\\nnext", "\nnext"},
        {"#x\x1a\nmore", ""},
        {"\\\\\\\ny", "\\\\\ry"},  // three backslashes before a line end: two and a continuation
        {"\\\\#c", "\\#c"},        // two before "#": one and a literal "#"
        {"\\\\x", "\\\\x"},        // two before another byte: both stay
        {"# a comment longer than a block of the loader's\nx", "\nx"},
    };
    // The loader takes plain bytes a block at a time, so every case runs again behind plain
    // bytes of each length up to two blocks and more: its bytes with a meaning then stand at
    // every place within a block. Behind a carriage return the text has fallen a byte behind
    // the file, so the plain bytes are moved too.
    std::string plain =
        "all : a.obj b.obj c.obj\n\tcc -c a.c b.c c.c d.c\n\tlink all.exe a.obj b.obj c.obj d.obj\n";
    for (const Case& c : cases)
        for (size_t k = 0; k <= 70; ++k)
            for (const char* behind : {"", "\r"}) {
                fake::reset();
                std::string lead = plain.substr(0, k);
                ASSERT_EQ(load(behind + lead + c.in), lead + c.out) << "input: " << behind << lead << c.in;
            }
}

TEST_F(ReaderTest, LoaderHaltsOnMissingOrOversizeMakefile) {
    EXPECT_EQ(halt_code([] { load_makefile("nowhere.mk"); }), 255);
    EXPECT_EQ(fake::err, "Halting - Cannot open the makefile: nowhere.mk\r\n");

    fake::reset();
    add_file("big", std::string(65536, 'a'));
    EXPECT_EQ(halt_code([] { load_makefile("big"); }), 255);
    EXPECT_EQ(fake::err, "Halting - Out of memory,  makefile too large\r\n");

    fake::reset();
    std::string long_name(80, 'm');
    add_file(long_name, "all : a\n");
    EXPECT_EQ(halt_code([&] { load_makefile(long_name.c_str()); }), 255);
    EXPECT_EQ(fake::err, "Halting - A file name is too long: " + long_name + "\r\n");

    fake::reset();
    add_file("edge", std::string(65535, 'a'));
    EXPECT_EQ(std::string(load_makefile("edge")->cursor).size(), 65535u);
}

TEST_F(ReaderTest, ScannerCutsTextIntoEvents) {
    struct Case {
        std::string text, events;
    } cases[] = {
        {"all : a.obj b.obj\n", "TEXT'all' WHITE' ' :':' WHITE' ' TEXT'a.obj' WHITE' ' TEXT'b.obj' EOL'\n' "},
        {"all: a", "TEXT'all:' WHITE' ' TEXT'a' "},
        {"a;b,c", "TEXT'a' ;';' TEXT'b' COMMA',' TEXT'c' "},
        {"", ""},
        {"x =", "TEXT'x' WHITE' ' ='=' "},
        {"a=b :=\t:", "TEXT'a=b' WHITE' ' TEXT':=' TAB'\t' :':' "},
        {"  ", "WHITE' ' WHITE' ' "},
        {"ab\rcd", "TEXT'abcd' "},
        {std::string("ab") + char(COUNTED_MARK) + "cd", "TEXT'abcd' "},
        // Every other byte is a text byte, whatever it stands for in the makefile's code page.
        {"a\x81"
         "b",
         "TEXT'a\x81"
         "b' "},
        {"\xE3\x81\x82.c \x81", "TEXT'\xE3\x81\x82.c' WHITE' ' TEXT'\x81' "},
        {"\x80\xFF\x01\x1f", "TEXT'\x80\xFF\x01\x1f' "},
    };
    for (const Case& c : cases) EXPECT_EQ(events_of(c.text), c.events) << "text: " << c.text;
}

TEST_F(ReaderTest, ScannerCountsEachContinuationOnce) {
    std::string text = "a \r b\nc";
    InputSource source{text.data(), nullptr};
    Scanner scan;
    start_scan(scan, &source);
    std::string lines;  // each event's own line and the line the scan has reached after it
    for (int event = next_token(scan); event != EV_EOF; event = next_token(scan))
        lines += std::string(event_name(event)) + " " + std::to_string(scan.event_line) + "/" +
                 std::to_string(scan.line_number) + ", ";
    EXPECT_EQ(lines, "TEXT 1/1, WHITE 1/1, WHITE 2/2, TEXT 2/2, EOL 2/3, TEXT 3/3, ");
    EXPECT_EQ(text, std::string("a ") + char(COUNTED_MARK) + " b\nc");
    // A second scan of the counted text finds no continuation left to count.
    InputSource again{text.data(), nullptr};
    start_scan(scan, &again);
    while (next_token(scan) != EV_EOF) {}
    EXPECT_EQ(scan.line_number, 2);
    EXPECT_EQ(next_token(scan), EV_EOF);
    EXPECT_STREQ(scan.token, "");
}

TEST_F(ReaderTest, ScannerHaltsOnATokenTooLongForItsBuffer) {
    EXPECT_EQ(events_of(std::string(79, 'x')), "TEXT'" + std::string(79, 'x') + "' ");
    EXPECT_EQ(halt_code([] { events_of("\n" + std::string(80, 'x')); }), 255);
    EXPECT_EQ(fake::err, "Halting - A name longer than 79 characters stands on line 2\r\n");
}

TEST_F(ReaderTest, ParserBuildsTheRuleDatabase) {
    struct Case {
        std::string makefile, db;
    } cases[] = {
        {"", ""},
        {"all : a b\n\tlink a b\n", "ALL: a b [link a b]\n"},
        {"x : a ; cc a\n\tlink\n", "X: a [cc a] [link]\n"},
        {"x : a ;\n", "X: a []\n"},
        {"x : a\n\t\n", "X: a []\n"},
        {"x : a\n\n\tcmd\n", "X: a [cmd]\n"},
        {"x : a\n\t  cc  -c ; a=b, c:d  \n", "X: a [cc  -c ; a=b, c:d  ]\n"},
        {"x : a\nx : b\n", "X: a\nX: b\n"},
        {"  \n all : a", "ALL: a\n"},
        {"x : a \\\n b\n", "X: a b\n"},
        {"x : a\n\tcc \\\n -o\n", "X: a [cc " + std::string(1, COUNTED_MARK) + " -o]\n"},
        {"last : a\n\tcmd", "LAST: a [cmd]\n"},
        {"x : a.obj A.OBJ\n", "X: a.obj A.OBJ\n"},
        // Names end at every kind of byte, a continuation within one included.
        {"x : a;cc\n", "X: a [cc]\n"},
        {"x\t:\ty\t\n", "X: y\n"},
        {"x\\\n : ab\\\ncd e\\\n\n", "X: abcd e\n"},
        {"x : a\n\tcc\ny : b", "X: a [cc]\nY: b\n"},
    };
    for (const Case& c : cases) {
        Outcome o = parsed_both_ways(c.makefile);
        EXPECT_EQ(o.result, "errors 0") << c.makefile;
        EXPECT_EQ(o.db, c.db) << c.makefile;
        EXPECT_EQ(o.err, "");
    }
}

// Every byte of a name or a command is kept, whatever it means in the makefile's code page:
// byte 81h is the middle byte of UTF-8's hiragana A (E3 81 82) and code page 437's u with
// diaeresis. Names that differ only in such a byte are two names, and a join beside one
// leaves it in place.
TEST_F(ReaderTest, ParserKeepsEveryByteOfNamesAndCommands) {
    std::string mark(1, COUNTED_MARK);
    struct Case {
        std::string makefile, db;
    } cases[] = {
        {"all : \xE3\x81\x82.c\n\techo \xC3\xA9 \xC3\xBC \xE3\x81\x82\n",
         "ALL: \xE3\x81\x82.c [echo \xC3\xA9 \xC3\xBC \xE3\x81\x82]\n"},
        {"m\x81ll : x\x81 x\n", "M\x81LL: x\x81 x\n"},
        {"\x81 : \x81\n", "\x81: \x81\n"},
        {"x : a ; \x81\n", "X: a [\x81]\n"},
        {"x : a\n\t\x81\n", "X: a [\x81]\n"},
        {"x : a\n\tcc \x81\\\n\x81o\n", "X: a [cc \x81" + mark + "\x81o]\n"},
        {"x : a\x81\\\n\x81\n", "X: a\x81\x81\n"},
        {"x : " + std::string(78, 'n') + "\x81\n", "X: " + std::string(78, 'n') + "\x81\n"},
    };
    for (const Case& c : cases) {
        Outcome o = parsed_both_ways(c.makefile);
        EXPECT_EQ(o.result, "errors 0") << c.makefile;
        EXPECT_EQ(o.db, c.db) << c.makefile;
        EXPECT_EQ(o.err, "");
    }
    // The byte counts toward a name's length.
    EXPECT_EQ(parsed_both_ways("x : " + std::string(79, 'n') + "\x81\n").err,
              "Halting - A name longer than 79 characters stands on line 1\r\n");
}

TEST_F(ReaderTest, ParserReportsErrorsAndRecovers) {
    struct Case {
        std::string makefile, errors, db;
    } cases[] = {
        {"\tcmd\n", "Syntax error - expecting target on line 1\r\n", ""},
        {"x : a\n  \n\tcmd\n", "Syntax error - expecting target on line 3\r\n", "X: a\n"},
        {"all: a\n", "Syntax error - target terminator (:) not second symbol on line 1\r\n", ""},
        {"a b : c\n", "Syntax error - target terminator (:) not second symbol on line 1\r\n", ""},
        {"CC = cl\n", "Syntax error - target terminator (:) not second symbol on line 1\r\n", ""},
        {"x : a a\n", "Syntax error - duplicate dependent on line 1\r\n", "X: a\n"},
        {"x : a, b\n", "Syntax error - on line 1\r\n", "X: a\n"},
        {"x : a : b\n", "Syntax error - on line 1\r\n", "X: a\n"},
        {"x : a\n;\n", "Syntax error - on line 2\r\n", "X: a\n"},
        // A bare name's missing ":" is reported at its line end, in T_TERM, so the recovery
        // that follows swallows the next line too.
        {"foo\nx : a\ny : b\n", "Syntax error - target terminator (:) not second symbol on line 1\r\n",
         "Y: b\n"},
        {"x : a a\n\tskipped\n\tskipped\ny : b\n", "Syntax error - duplicate dependent on line 1\r\n",
         "X: a\nY: b\n"},
        {"x : a \\\n , b\n", "Syntax error - on line 2\r\n", "X: a\n"},
        {"x : a\nname", "Syntax error - target terminator (:) not second symbol on line 2\r\n", "X: a\n"},
        {"\tone\n\ttwo\nok : a\n", "Syntax error - expecting target on line 1\r\n", "OK: a\n"},
    };
    for (const Case& c : cases) {
        Outcome o = parsed_both_ways(c.makefile);
        EXPECT_EQ(o.result, "errors 1") << c.makefile;
        EXPECT_EQ(o.err, c.errors) << c.makefile;
        EXPECT_EQ(o.db, c.db) << c.makefile;
    }
}

// Without the trace a plain line is cut in one pass; each of these lines is plain up to a
// point and then is not, so the events take over from there and must leave what they would
// have left alone, errors, halts and line numbers included. Each line is followed by plain
// ones, which show that the one-pass cut resumes where it should.
TEST_F(ReaderTest, PlainLinesCutInOnePassLeaveWhatTheEventsLeave) {
    using namespace std::string_literals;
    std::string name79(79, 'n'), name80(80, 'n'), cmd40(40, 'c');
    const std::string after = "\n\tcc x\ny : b\n\tld\n";
    const std::string lines[] = {
        // continuation marks in every part of a line
        "x : a\\\n b",
        "x\\\n : a",
        "ab\\\ncd : x",
        "x : a\n\tcc \\\n -o",
        "x : a \\\n",
        // bytes 81h, which are text, and NULs the makefile brings along
        "x : a\x81"
        "b",
        "x\x81 : a",
        "x : a\n\tc\x81"
        "c",
        "x : a\n\t" + cmd40 + "\x81" + cmd40,
        "x : a\x81 a",
        "x : a\x81 a\x81",
        "x : a\n\tcc \\\n\x81",
        "x : " + std::string(79, '\x81'),
        "x : " + std::string(80, '\x81'),
        "x : a\0b"s,
        "x : a\n\tc\0c"s,
        // names and command words of 79 characters and one more
        "x : " + name79,
        "x : " + name80,
        name79 + " : a",
        name80 + " : a",
        "x : a\n\t" + name79,
        "x : a\n\t" + name80,
        "x : a\n\t" + cmd40 + " " + cmd40 + ";" + cmd40,
        "x : a\n\tcc " + name80 + " -o",
        // delimiters and symbols the one-pass cut leaves to the events
        "x : a;b",
        "x : a ; cc",
        "x : a,b",
        "x : a , b",
        "x : a :",
        "x : a =",
        "x : = a",
        ": x",
        "= : x",
        "x :: y",
        "x :a",
        "x: a",
        "x\t:\ta\t",
        "x : a\n\t;cmd",
        "x : a\n\t ,",
        "x : a\n\t",
        "x : a\n\t \t",
        "a b : c",
        "foo",
        "\tcmd",
        "  x : a",
        "x : a\n  \n\tcmd",
        "x : a\n\n\n\tcmd",
        // duplicates, which the one-pass cut reports itself
        "x : a a b",
        "x : a b a",
        "x : a a",
        "x : a\tb b",
        // bytes no plain name holds
        "x : $(A) b",
        "x : caf\xe9 b",
        "caf\xe9 : b",
        "\xE3\x81\x82.o : \xE3\x81\x82.c\n\techo \xC3\xBC",
        "x : \xFF;\xFF",
        "x : a\n\t\x1f\x80\xFF",
        "x : a\x01"
        "b",
        "x\x7f : b",
        "x : \x80",
        // the end of the text where a line feed would be
        "x : a",
        "x :",
        "x : ",
        "x : a\n\tcmd",
        "x : a\r\n\tcc\r\n",
        "x : a\x1a"
        "b : c",
    };
    for (const std::string& line : lines) {
        parsed_both_ways(line);
        parsed_both_ways(line + after);
        parsed_both_ways("o : p\n\tcc p\n" + line + after);
    }
    // A fault found on a line after plain ones names that line.
    EXPECT_EQ(parsed_both_ways("x : a\n\tcc\n\n\tdd\ny : b b\n").err,
              "Syntax error - duplicate dependent on line 5\r\n");
    EXPECT_EQ(parsed_both_ways("x : a\n\tcc\n\t" + name80 + "\n").err,
              "Halting - A name longer than 79 characters stands on line 3\r\n");
}

TEST_F(ReaderTest, ParserTracesEveryEventAndDumps) {
    flag_d = 1;
    find_macro("PATH")->body = "C:\\BIN";
    EXPECT_EQ(parse("all : a b\n"), 0);
    EXPECT_EQ(fake::out,
              "state = S_TARGET  event = TEXT  on line 1\r\n"
              "state = T_TERM  event = WHITE  on line 1\r\n"
              "state = T_TERM  event = :  on line 1\r\n"
              "state = DEPENDENTS  event = WHITE  on line 1\r\n"
              "state = DEPENDENTS  event = TEXT  on line 1\r\n"
              "state = DEPENDENTS  event = WHITE  on line 1\r\n"
              "state = DEPENDENTS  event = TEXT  on line 1\r\n"
              "state = DEPENDENTS  event = EOL  on line 2\r\n"
              "state = IN_DOUBT2  event =   on line 2\r\n"
              "macro name = PATH body = C:\\BIN\r\n"
              "TARGET:\tALL\r\n"
              "DEPNT:\ta\r\n"
              "DEPNT:\tb\r\n");
}

// The dump shows each join of a continued command as byte 81h, as it always has, and a byte
// 81h of the makefile as itself.
TEST_F(ReaderTest, ParserDumpShowsJoinsAsByte81h) {
    flag_d = 1;
    EXPECT_EQ(parse("x : a\n\tcc \\\n-o\n\t\x81\\\r\n\x81\\\n\n"), 0);
    EXPECT_NE(fake::out.find("TARGET:\tX\r\nDEPNT:\ta\r\nCMD:\tcc \x81-o\r\nCMD:\t\x81\x81\x81\x81\r\n"),
              std::string::npos)
        << fake::out;
}

TEST_F(ReaderTest, ParserDumpsEvenAfterErrors) {
    flag_d = 1;
    EXPECT_EQ(parse("x : a a\n\tcc\n"), 1);
    EXPECT_NE(fake::out.find("TARGET:\tX\r\nDEPNT:\ta\r\n"), std::string::npos);
}

}  // namespace
