// The device's culture: Korean (ko-KR). Dates, times and numbers are written and read here
// the same way everywhere in the game.
//
// Time model: the device clock and every stamp the game stores are Korean local wall-clock
// time, UTC+9 all year (Korea keeps no daylight saving). The service speaks UTC ("utcTime",
// ISO 8601 with "Z"); ParseDate turns such a stamp into local time by adding 9 hours, as the
// device's own date parser does. The clock itself is the engine's (injectable under tests);
// this module only converts.
#pragma once

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace culture {

inline constexpr std::string_view kAmDesignator = "오전";
inline constexpr std::string_view kPmDesignator = "오후";
inline constexpr std::chrono::hours kUtcOffset{9};

// A broken-down local (Korean) wall-clock time.
struct DateTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

// Local wall-clock time <-> instant.
DateTime FromUtc(TimePoint utc);
TimePoint ToUtc(const DateTime& local);
// Local time shifted by a duration (calendar arithmetic done on the instant).
DateTime AddDuration(const DateTime& local, std::chrono::milliseconds d);
// Whole seconds from a to b (b - a), milliseconds dropped toward zero.
std::int64_t SecondsBetween(const DateTime& a, const DateTime& b);
bool IsValid(const DateTime& t);

// "오전" before noon, "오후" from noon on.
std::string_view Designator(const DateTime& t);

// Custom date pattern as the game writes them: yyyy, MM, M, dd, d, HH, H, hh, h, mm, m, ss, s,
// tt (the designator); any other character is copied as it stands.
std::string FormatDate(const DateTime& t, std::string_view pattern);
// "yyyy/MM/dd tt hh:mm:ss": the stored server-time stamp.
std::string FormatStamp(const DateTime& t);
// "yyyy/MM/dd tt 05:00:00": the designator is the one of t itself, so after noon this reads
// back as 17:00.
std::string FormatResetStamp(const DateTime& t);
// "yyyy/MM/dd 05:00:00" and "yyyy/MM/dd 12:00:00".
std::string FormatDay0500(const DateTime& t);
std::string FormatDay1200(const DateTime& t);

// The general date parser. Reads every form the game writes and the service's ISO 8601 stamps:
//   "2026/12/26 오후 05:00:00", "2026/12/26 PM 05:00:00", "2026/12/26 05:00:00 PM",
//   "2026/12/26 17:00:00", "2026/12/26 17:00", "2026/12/26" (midnight), separators / - . ,
//   "2026-12-26T08:00:00.000Z" (UTC, returned as local time: 17:00), "...+09:00" offsets,
//   "2026-12-26T17:00:00" (no zone: local).
// Anything else ("0", "Time", "", out-of-range fields, trailing garbage) is no date.
std::optional<DateTime> ParseDate(std::string_view text);

// "{0:#,###}": digit groups of three with commas; 0 gives the empty text.
std::string FormatGrouped(std::int64_t value);
// Doubles round half away from zero first, as the custom pattern does.
std::string FormatGrouped(double value);
// "{0:D2}": at least two digits, sign in front ("-05").
std::string FormatD2(std::int64_t value);
// "N2": groups of three, two decimals, half away from zero on the exact value ("1,234.50").
std::string FormatN2(double value);
// Counts on screen: "0" for 0, else "{0:#,###}".
std::string FormatCount(std::int64_t value);

// Math.Round: half to even, at a number of decimals (0..15).
double RoundHalfEven(double value, int decimals = 0);

// Number of code points of UTF-8 text (a malformed byte counts as one).
std::size_t CodePointLength(std::string_view utf8);

// The producer nickname rule, over code points: 2 to 10 characters, each a Latin letter, a
// decimal digit or a precomposed Hangul syllable from 가 to 힣. With `extraDigits`, up to that many
// decimal digits may follow the 2 to 10 (the service's registration adds them to a name taken).
// Malformed UTF-8 never matches.
bool IsNickname(std::string_view utf8, int extraDigits = 0);

}  // namespace culture
