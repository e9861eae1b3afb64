// The fake directory's lookup, held to the host's rows, and its refusal of a name too long
// for the record.
#include <string>

#include "core_fixture.h"
#include "lookup_rows.h"
#include "platform/lookup.h"

namespace {

class FakeLookupTest : public CoreTest {};

TEST_F(FakeLookupTest, WildcardsMatchLikeTheHost) {
    int row = 0;
    for (const LookupRow& c : lookup_rows) {
        std::string number = std::to_string(row++);
        add_file("row" + number + "\\" + c.file);
        FindRecord record;
        EXPECT_EQ(find_first_entry(&record, ("ROW" + number + "\\" + c.pattern).c_str()), c.matches ? 1 : 0)
            << c.pattern << " against " << c.file;
    }
}

TEST_F(FakeLookupTest, NameTooLongForTheRecordIsRefused) {
    std::string fits = std::string(75, 'a') + ".txt";
    std::string too_long = "b" + fits;
    add_file(fits);
    add_file(too_long);
    add_file("c.txt");
    FindRecord record;
    ASSERT_EQ(find_first_entry(&record, "*.TXT"), FIND_MATCH);
    EXPECT_EQ(find_next_entry(&record), FIND_NAME_TOO_LONG);
    EXPECT_EQ(find_refused_name(), too_long);
    EXPECT_EQ(find_next_entry(&record), FIND_NONE);  // the refusal ended the search
}

}  // namespace
