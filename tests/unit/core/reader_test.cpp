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
        {"a\x81"
         "b",
         "TEXT'ab' "},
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
    EXPECT_EQ(text, "a \x81 b\nc");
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
        {"x : a\n\tcc \\\n -o\n", "X: a [cc \x81 -o]\n"},
        {"last : a\n\tcmd", "LAST: a [cmd]\n"},
        {"x : a.obj A.OBJ\n", "X: a.obj A.OBJ\n"},
        // Names end at every kind of byte, a continuation within one included.
        {"x : a;cc\n", "X: a [cc]\n"},
        {"x\t:\ty\t\n", "X: y\n"},
        {"x\\\n : ab\\\ncd e\\\n\n", "X: abcd e\n"},
        {"x : a\n\tcc\ny : b", "X: a [cc]\nY: b\n"},
    };
    for (const Case& c : cases) {
        fake::reset();
        EXPECT_EQ(parse(c.makefile), 0) << c.makefile;
        EXPECT_EQ(database(), c.db) << c.makefile;
        EXPECT_EQ(fake::err, "");
    }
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
        fake::reset();
        EXPECT_EQ(parse(c.makefile), 1) << c.makefile;
        EXPECT_EQ(fake::err, c.errors) << c.makefile;
        EXPECT_EQ(database(), c.db) << c.makefile;
    }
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

TEST_F(ReaderTest, ParserDumpsEvenAfterErrors) {
    flag_d = 1;
    EXPECT_EQ(parse("x : a a\n\tcc\n"), 1);
    EXPECT_NE(fake::out.find("TARGET:\tX\r\nDEPNT:\ta\r\n"), std::string::npos);
}

}  // namespace
