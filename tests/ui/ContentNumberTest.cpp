// Numbers from content: a text reads only when it is wholly a finite number, and a conversion to
// a type refuses what lies outside the type instead of casting it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "ui/ContentNumber.h"

namespace {

TEST(ContentNumber, ReadsWholeFiniteNumbersWithinTheType) {
    using I32 = std::optional<std::int32_t>;
    using I64 = std::optional<std::int64_t>;
    using F = std::optional<float>;
    const std::optional<double> none;
    // Each text has four expected results, since it may suit one type and not another. Fractions
    // are cut toward zero: 2.7 gives 2 and -2.7 gives -2. 1e39 is a finite double but too large
    // for a float, and 1e400 is too large even for a double, so it is no number at all.
    const struct {
        const char* text;
        std::optional<double> number;
        I32 i32;
        I64 i64;
        F f;
    } cases[] = {
        {"42", 42.0, 42, 42, 42.0f},
        {" -7 ", -7.0, -7, -7, -7.0f},
        {"+3", 3.0, 3, 3, 3.0f},
        {"2.7", 2.7, 2, 2, 2.7f},
        {"-2.7", -2.7, -2, -2, -2.7f},
        {"1e3", 1000.0, 1000, 1000, 1000.0f},
        {"2147483647", 2147483647.0, 2147483647, 2147483647, 2147483647.0f},
        {"2147483648", 2147483648.0, I32(), 2147483648LL, 2147483648.0f},
        {"-2147483648", -2147483648.0, INT32_MIN, -2147483648LL, -2147483648.0f},
        {"-2147483649", -2147483649.0, I32(), -2147483649LL, -2147483649.0f},
        {"1e19", 1e19, I32(), I64(), 1e19f},
        {"9223372036854775807", 9223372036854775807.0, I32(), I64(), 9223372036854775807.0f},
        {"-9223372036854775808", -9223372036854775808.0, I32(), INT64_MIN, -9223372036854775808.0f},
        {"1e39", 1e39, I32(), I64(), F()},
        {"1e400", none, I32(), I64(), F()},
        {"nan", none, I32(), I64(), F()},
        {"inf", none, I32(), I64(), F()},
        {"-infinity", none, I32(), I64(), F()},
        {"", none, I32(), I64(), F()},
        {"  ", none, I32(), I64(), F()},
        {"12abc", none, I32(), I64(), F()},
        {"0x1f", none, I32(), I64(), F()},
        {"+-1", none, I32(), I64(), F()},
        {"1,000", none, I32(), I64(), F()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::ParseContentNumber(c.text), c.number) << c.text;
        EXPECT_EQ(ui::ContentNumber<std::int32_t>(c.text), c.i32) << c.text;
        // 9223372036854775807 rounds up to 2^63 as a double, one past the largest 64-bit integer,
        // so it is refused. -2^63 is exact and fits.
        EXPECT_EQ(ui::ContentNumber<std::int64_t>(c.text), c.i64) << c.text;
        EXPECT_EQ(ui::ContentNumber<float>(c.text), c.f) << c.text;
    }
}

// Here a value outside the type is held at the nearest end instead of refused: 3e9 becomes
// INT32_MAX, and 1e300 the largest float rather than infinity.
TEST(ContentNumber, SaturatedHoldsAWorkedOutNumberAtTheEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ui::Saturated<std::int32_t>(3e9), INT32_MAX);
    EXPECT_EQ(ui::Saturated<std::int32_t>(-3e9), INT32_MIN);
    EXPECT_EQ(ui::Saturated<std::int32_t>(-0.9), 0);
    EXPECT_EQ(ui::Saturated<std::int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(ui::Saturated<std::int64_t>(-inf), INT64_MIN);
    EXPECT_EQ(ui::Saturated<std::int64_t>(inf), INT64_MAX);
    // NaN lies toward neither end, so it gives the fallback: zero unless the caller passes
    // another, as with 7 below.
    EXPECT_EQ(ui::Saturated<std::int32_t>(nan), 0);
    EXPECT_EQ(ui::Saturated<std::int32_t>(nan, 7), 7);
    EXPECT_EQ(ui::Saturated<float>(1e300), std::numeric_limits<float>::max());
}

}  // namespace
