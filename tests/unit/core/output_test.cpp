// The core's formatter: its three conversions and the CR LF of every line end.
#include <climits>
#include <cstdint>

#include "base/output.h"
#include "core_fixture.h"

namespace {

class OutputTest : public CoreTest {};

TEST_F(OutputTest, ConversionsAndLineEnds) {
    say(HANDLE_OUT, "%s|%d|%d|%d|%d\n", "text", 0, 7, -42, INT_MIN);
    say(HANDLE_OUT, "%u|%u|%u|%u\n", uint32_t{0}, uint32_t{255}, uint32_t{2147500037}, UINT32_MAX);
    say(HANDLE_ERR, "100%% %x %\n");
    EXPECT_EQ(fake::out, "text|0|7|-42|-2147483648\r\n0|255|2147500037|4294967295\r\n");
    EXPECT_EQ(fake::err, "100%% %x %\r\n");  // nothing else is a conversion
}

}  // namespace
