/*
 * Pins down the text and number conversions of the culture library with tables of inputs and
 * expected results. Dates are formatted with Korean or 24-hour clocks, parsed back from many
 * spellings, and shifted between UTC and a local time nine hours ahead. Numbers are grouped,
 * padded and rounded, and text length is counted in code points. The tests share no state, so each
 * can run alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/culture.h"

namespace {

using culture::DateTime;

// Hour 0 is written as 12 with the morning designator and hour 12 as 12 with the afternoon one; 17
// becomes 5 in the afternoon.
TEST(CultureFormat, StampsUseTheKoreanDesignatorAndTwelveHourClock) {
    struct Case {
        DateTime t;
        const char* stamp;
        // Keeps the date and the designator of t but fixes the clock at 05:00:00, so a t of
        // 17:30:01 gives a stamp that means 17:00.
        const char* reset;
        // Carries no designator, so it means five in the morning whatever the hour of t.
        const char* day5;
        const char* day12;
    } cases[] = {
        {{2026, 12, 26, 0, 5, 9},
         "2026/12/26 오전 12:05:09",
         "2026/12/26 오전 05:00:00",
         "2026/12/26 05:00:00",
         "2026/12/26 12:00:00"},
        {{2026, 1, 2, 11, 59, 59},
         "2026/01/02 오전 11:59:59",
         "2026/01/02 오전 05:00:00",
         "2026/01/02 05:00:00",
         "2026/01/02 12:00:00"},
        {{2026, 12, 26, 12, 0, 0},
         "2026/12/26 오후 12:00:00",
         "2026/12/26 오후 05:00:00",
         "2026/12/26 05:00:00",
         "2026/12/26 12:00:00"},
        {{2026, 12, 26, 17, 30, 1},
         "2026/12/26 오후 05:30:01",
         "2026/12/26 오후 05:00:00",
         "2026/12/26 05:00:00",
         "2026/12/26 12:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(culture::FormatStamp(c.t), c.stamp);
        EXPECT_EQ(culture::FormatResetStamp(c.t), c.reset);
        EXPECT_EQ(culture::FormatDay0500(c.t), c.day5);
        EXPECT_EQ(culture::FormatDay1200(c.t), c.day12);
    }
    // Single letters are not padded, doubled ones are, and quoted text is copied as it stands, so
    // the h of a quoted word is not read as an hour.
    EXPECT_EQ(culture::FormatDate({2026, 3, 4, 7, 8, 9}, "yy-M-d H:m:s 'at' HH"),
              "26-3-4 7:8:9 at 07");
}

// The designator may be Korean or English, in either case, before or after the time. Missing
// seconds count as 0 and a missing time as midnight. A stamp with a zone is converted to local
// time, so 20:30:15.250Z becomes 05:30:15.250 on the next day; one without a zone is taken as
// local already.
TEST(CultureParse, ReadsEveryFormTheGameWritesAndTheService) {
    struct Case {
        const char* text;
        DateTime want;
    } cases[] = {
        {"2026/12/26 오전 12:05:09", {2026, 12, 26, 0, 5, 9}},
        {"2026/12/26 오전 05:00:00", {2026, 12, 26, 5, 0, 0}},
        // A reset stamp formatted after noon reads back as 17:00.
        {"2026/12/26 오후 05:00:00", {2026, 12, 26, 17, 0, 0}},
        {"2026/12/26 오후 12:00:00", {2026, 12, 26, 12, 0, 0}},
        {"2026/12/26 PM 05:00:00", {2026, 12, 26, 17, 0, 0}},
        {"2026/12/26 5:00:00 pm", {2026, 12, 26, 17, 0, 0}},
        {"2026/12/26 12:00:00 AM", {2026, 12, 26, 0, 0, 0}},
        {"2026/12/26 05:00:00", {2026, 12, 26, 5, 0, 0}},
        {"2026/12/26 23:59:59", {2026, 12, 26, 23, 59, 59}},
        {"2026/12/26 17:00", {2026, 12, 26, 17, 0, 0}},
        {"2026/12/26", {2026, 12, 26, 0, 0, 0}},
        {"2026-12-26 05:00:00", {2026, 12, 26, 5, 0, 0}},
        {"2026. 12. 26. 오후 1:02:03", {2026, 12, 26, 13, 2, 3}},
        {"  2024/02/29 오전 01:00:00  ", {2024, 2, 29, 1, 0, 0}},
        // The service's UTC stamp: Korea is nine hours ahead.
        {"2026-12-26T08:00:00.000Z", {2026, 12, 26, 17, 0, 0}},
        {"2026-12-26T20:30:15.250Z", {2026, 12, 27, 5, 30, 15, 250}},
        {"2026-12-31T15:00:00Z", {2027, 1, 1, 0, 0, 0}},
        {"2026-12-26T17:00:00+09:00", {2026, 12, 26, 17, 0, 0}},
        {"2026-12-26T17:00:00", {2026, 12, 26, 17, 0, 0}},
    };
    for (const auto& c : cases) {
        auto got = culture::ParseDate(c.text);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.want) << c.text;
    }
}

// Fields must be in range for the real calendar, so 29 February fails in 2023, and with a
// designator the hour cannot be 13. Text left over after a valid date also rejects the whole
// input. For the zone cases, 9999-12-31T23:59:59-14:00 is 13:59:59 UTC on the next day, already in
// year 10000.
TEST(CultureParse, NotDatesGiveNothing) {
    // The last two have valid fields, but their zone moves the local time out of years 1..9999.
    const char* cases[] = {"0",
                           "Time",
                           "",
                           "   ",
                           "garbage",
                           "2026",
                           "2026/13/01",
                           "2026/02/30",
                           "2023/02/29",
                           "2026/12/26 25:00:00",
                           "2026/12/26 오후 13:00:00",
                           "2026/12/26 12:60:00",
                           "2026/12/26 12:00:00 xyz",
                           "2026/12/26 오후",
                           "2026/12/26T",
                           "2026-12-26T08:00:00.Z",
                           "12/26/2026",
                           "2026/12/26x",
                           "9999-12-31T23:59:59-14:00",
                           "0001-01-01T00:00:00+14:00"};
    for (const char* text : cases) EXPECT_FALSE(culture::ParseDate(text).has_value()) << text;
}

TEST(CultureParse, FormattedStampsReadBack) {
    DateTime t{2026, 7, 1, 23, 4, 5};
    // The round trip holds because t has no milliseconds; the stamp stops at whole seconds. An
    // empty optional would compare unequal and fail here.
    EXPECT_EQ(culture::ParseDate(culture::FormatStamp(t)), t);
    EXPECT_EQ(culture::ParseDate(culture::FormatDay0500(t)), (DateTime{2026, 7, 1, 5, 0, 0}));
}

TEST(CultureTime, LocalIsUtcPlusNine) {
    DateTime local{2026, 12, 26, 8, 0, 0};
    auto utc = culture::ToUtc(local);
    EXPECT_EQ(culture::FromUtc(utc), local);
    // sys_days counts whole days, so this is 00:00 UTC and must come out as 09:00 local.
    auto midnightUtc = std::chrono::sys_days{std::chrono::year{2026} / 12 / 26};
    EXPECT_EQ(
        culture::FromUtc(std::chrono::time_point_cast<std::chrono::milliseconds>(midnightUtc)),
        (DateTime{2026, 12, 26, 9, 0, 0}));
    EXPECT_EQ(culture::AddDuration(local, std::chrono::hours{17}),
              (DateTime{2026, 12, 27, 1, 0, 0}));
    // From 08:00 to 05:00 the next day is 21 hours.
    EXPECT_EQ(culture::SecondsBetween(local, {2026, 12, 27, 5, 0, 0}), 21 * 3600);
}

TEST(CultureNumber, Patterns) {
    struct Grouped {
        long long v;
        const char* want;
    } grouped[] = {{0, ""},           {7, "7"},           {999, "999"},
                   {1000, "1,000"},   {1500, "1,500"},    {1234567, "1,234,567"},
                   {-1234, "-1,234"}, {100000, "100,000"}};
    // The cast selects the integer form; the calls below pass doubles, which are rounded to a
    // whole number first.
    for (const auto& c : grouped)
        EXPECT_EQ(culture::FormatGrouped(static_cast<std::int64_t>(c.v)), c.want);
    // Rounds to 0, and a grouped zero is empty text, whereas FormatCount writes the digit.
    EXPECT_EQ(culture::FormatGrouped(0.4), "");
    // Ties go away from zero here, unlike RoundHalfEven, which turns 2.5 into 2.
    EXPECT_EQ(culture::FormatGrouped(2.5), "3");
    EXPECT_EQ(culture::FormatGrouped(1234.5), "1,235");
    EXPECT_EQ(culture::FormatCount(0), "0");
    EXPECT_EQ(culture::FormatCount(12345), "12,345");

    struct D2 {
        // Two is the least number of digits: 123 is not cut, and the minus sign is not counted, so
        // -5 gives -05.
        long long v;
        const char* want;
    } d2[] = {{0, "00"}, {5, "05"}, {12, "12"}, {123, "123"}, {-5, "-05"}};
    for (const auto& c : d2) EXPECT_EQ(culture::FormatD2(c.v), c.want);

    struct N2 {
        double v;
        const char* want;
    } n2[] = {
        {1234.5, "1,234.50"},     {0, "0.00"},           {0.125, "0.13"},  {1.005, "1.00"},
        {-1234.567, "-1,234.57"}, {999.995, "1,000.00"}, {-0.001, "0.00"}, {1e6, "1,000,000.00"}};
    // 0.125 is an exact tie and rounds up, but 1.005 is stored slightly below its decimal value
    // and so gives 1.00. A negative value that rounds to zero loses its sign.
    for (const auto& c : n2) EXPECT_EQ(culture::FormatN2(c.v), c.want) << c.v;
}

TEST(CultureNumber, RoundHalfToEven) {
    struct Case {
        double v;
        int decimals;
        double want;
    } cases[] = {{0.5, 0, 0},   {1.5, 0, 2},  {2.5, 0, 2},    {-2.5, 0, -2}, {2.51, 0, 3},
                 {-0.4, 0, -0}, {3.49, 0, 3}, {1.25, 1, 1.2}, {1.35, 1, 1.4}};
    // Ties go to the even neighbour: 1.25 at one decimal lies between 1.2 and 1.3 and gives 1.2.
    // The sign of a zero result is not checked, since 0.0 equals -0.0.
    for (const auto& c : cases) EXPECT_EQ(culture::RoundHalfEven(c.v, c.decimals), c.want) << c.v;
}

TEST(CultureText, CodePointLength) {
    struct Case {
        const char* text;
        std::size_t want;
    } cases[] = {{"", 0},
                 {"abc", 3},
                 {"벨루", 2},
                 {"벨루 1", 4},
                 {"é", 1},
                 {"😀a", 2},
                 {"\xff"
                  "a",
                  2},
                 {"\xea\xb0", 2}};
    // Bytes that form no valid sequence count one each, so a lone 0xff before a letter gives 2, as
    // does a three-byte character cut after two bytes.
    for (const auto& c : cases) EXPECT_EQ(culture::CodePointLength(c.text), c.want) << c.text;
}

}  // namespace
