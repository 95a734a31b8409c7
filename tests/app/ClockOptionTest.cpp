// `--clock`: a script's start time reads as the service's clock reads one, and a time the clock
// cannot hold is refused with a message instead of wrapping or rolling over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/Terminal.h"
#include "platform/backend.h"

namespace {

using ::testing::HasSubstr;

// Feeds each text through the program's option parser. Accepted rows must format back to the
// expected UTC text with milliseconds; refused rows must give no options and a message that names
// both the cause and the option. Many rows sit on an edge: 1678 and 2261 pass while 1677 and 2262
// fail, and 2024-02-29 passes as a leap day while 2026-02-30 fails.
TEST(ClockOption, ReadsWhatTheServiceClockReadsAndRefusesTheRest) {
    const struct {
        const char* text;
        const char* startsAt;  // as the service writes it; empty: refused
        const char* message;
    } cases[] = {
        {"2026-12-26T01:00:00Z", "2026-12-26T01:00:00.000Z", ""},
        {"2026-12-26T01:00:00.250Z", "2026-12-26T01:00:00.250Z", ""},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59.000Z", ""},
        {"1678-01-01T00:00:00Z", "1678-01-01T00:00:00.000Z", ""},
        {"2261-12-31T23:59:59Z", "2261-12-31T23:59:59.000Z", ""},
        {"1677-01-01T00:00:00Z", "", "holds times from 1678 to 2261 only"},
        {"2262-12-31T00:00:00Z", "", "holds times from 1678 to 2261 only"},
        {"2026-91-01T00:00:00Z", "", "needs a UTC time"},
        {"2026-01-45T00:00:00Z", "", "needs a UTC time"},
        {"2026-01-01T99999:00:00Z", "", "needs a UTC time"},
        {"2026-01-01T24:00:00Z", "", "needs a UTC time"},
        {"2026-02-30T00:00:00Z", "", "needs a UTC time"},
        {"2026-1-1T1:0:0Z", "", "needs a UTC time"},
        {"2026-01-01T00:00:00+09:00", "", "needs a UTC time"},
        {"9999-12-31T23:59:59Z", "", "holds times from 1678 to 2261 only"},
        {"0001-01-01T00:00:00Z", "", "holds times from 1678 to 2261 only"},
    };
    for (const auto& c : cases) {
        // A fresh stream per row, so a message left by an earlier row can't satisfy a later one.
        std::ostringstream err;
        auto o = app::ParseProgramOptions({"bellu", "--data", "/tmp/x", "--clock", c.text}, err);
        // The first character decides: an empty startsAt holds only its terminator, which reads as
        // false.
        if (*c.startsAt) {
            // ASSERT rather than EXPECT, as the lines below dereference the result; a failure ends
            // the test and skips the remaining rows.
            ASSERT_TRUE(o) << c.text << ": " << err.str();
            ASSERT_TRUE(o->clockStart) << c.text;
            EXPECT_EQ(c.startsAt, backend::FormatUtc(*o->clockStart)) << c.text;
        } else {
            EXPECT_FALSE(o) << c.text;
            EXPECT_THAT(err.str(), HasSubstr(c.message)) << c.text;
            EXPECT_THAT(err.str(), HasSubstr("--clock")) << c.text;
        }
    }
}

}  // namespace
