/*
 * Converts between instants and Korean wall-clock fields, and turns dates and numbers into text
 * and dates back from text. The calendar half rests on FromUtc and ToUtc: shifting, measuring and
 * zone handling go through an instant, so day, month and year carries are left to chrono.
 * ParseDate walks a Cursor over the trimmed text, collects raw fields, settles the half of the
 * day, and only then checks ranges and applies a zone. The number formatters share GroupDigits,
 * and the text checks at the end share one table of UTF-8 sequence lengths. No state is kept
 * between calls.
 */
#include "platform/culture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace culture {
namespace {

using namespace std::chrono;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1..12, since it indexes the table unchecked; IsValid tests the month
// before calling here.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The width counts digits only, with the sign put in front of the zeros: -5 at width 2 gives
// "-05". A number wider than the width is written whole.
void AppendPadded(std::string& out, long long v, int width) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    (void)ec;
    if (v < 0) out += '-';
    for (int n = static_cast<int>(end - buf); n < width; ++n) out += '0';
    out.append(buf, end);
}

// Inserts commas into a run of decimal digits.
std::string GroupDigits(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    // The first group takes what is left over from the threes: "1234567" has a lead of 1, so
    // commas fall before indexes 1 and 4, giving "1,234,567". With a length divisible by three the
    // lead becomes 3, or the text would begin with a comma.
    std::size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-∞" : "∞";
}

// Parsing cursor over the trimmed input.
struct Cursor {
    // The index never passes the end of the text, which EatText relies on: substr throws for a
    // start beyond the size.
    std::string_view s;
    std::size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    // The zero character stands for the end, so callers can compare or Eat without testing AtEnd
    // first.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    bool EatText(std::string_view t) {
        if (s.substr(i, t.size()) != t) return false;
        i += t.size();
        return true;
    }
    bool SkipSpaces() {
        std::size_t start = i;
        while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
        return i != start;
    }
    // Reads minDigits..maxDigits decimal digits.
    std::optional<int> Number(int minDigits, int maxDigits) {
        // The callers ask for four digits at most, so the int cannot overflow. Digits already read
        // stay consumed when there are too few; ParseDate gives up at once in that case and never
        // retries from there.
        int v = 0, n = 0;
        while (n < maxDigits && !AtEnd() && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (n < minDigits) return std::nullopt;
        return v;
    }
};

// None means the hour is read on the 24-hour clock.
enum class Half { None, Am, Pm };

// Moves the cursor only when a designator is found, so after None the same character can still be
// tried as a zone.
Half ReadDesignator(Cursor& c) {
    if (c.EatText(kAmDesignator)) return Half::Am;
    if (c.EatText(kPmDesignator)) return Half::Pm;
    if (c.i + 2 <= c.s.size()) {
        // Setting bit 0x20 folds ASCII capitals to small letters, so "PM", "pm" and "Pm" all
        // match.
        char a = static_cast<char>(c.s[c.i] | 0x20), m = static_cast<char>(c.s[c.i + 1] | 0x20);
        if ((a == 'a' || a == 'p') && m == 'm') {
            c.i += 2;
            return a == 'a' ? Half::Am : Half::Pm;
        }
    }
    return Half::None;
}

std::string_view Trim(std::string_view s) {
    auto space = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

DateTime FromUtc(TimePoint utc) {
    auto local = utc + kUtcOffset;
    // floor, not a truncating cast: for instants before 1970 truncation would pick the following
    // day and leave a negative time of day.
    auto day = floor<days>(local);
    year_month_day ymd{day};
    hh_mm_ss<milliseconds> hms{local - day};
    return DateTime{static_cast<int>(ymd.year()),
                    static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day())),
                    static_cast<int>(hms.hours().count()),
                    static_cast<int>(hms.minutes().count()),
                    static_cast<int>(hms.seconds().count()),
                    static_cast<int>(hms.subseconds().count())};
}

// Expects fields that pass IsValid; nothing is checked here. ParseDate therefore validates before
// it calls this.
TimePoint ToUtc(const DateTime& t) {
    // The variable named day hides the chrono type within its own initializer, hence the qualified
    // std::chrono::day below.
    sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} /
                 std::chrono::day{static_cast<unsigned>(t.day)}};
    return TimePoint{day} + hours{t.hour} + minutes{t.minute} + seconds{t.second} +
           milliseconds{t.millisecond} - kUtcOffset;
}

DateTime AddDuration(const DateTime& t, milliseconds d) { return FromUtc(ToUtc(t) + d); }

std::int64_t SecondsBetween(const DateTime& a, const DateTime& b) {
    return duration_cast<seconds>(ToUtc(b) - ToUtc(a)).count();
}

// The order matters: the month is proved to be 1..12 before DaysInMonth uses it as an index.
bool IsValid(const DateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 &&
           t.millisecond <= 999;
}

std::string_view Designator(const DateTime& t) {
    return t.hour < 12 ? kAmDesignator : kPmDesignator;
}

// Works on runs of one repeated character, so "MM" and "M" are told apart by run length. Apart
// from the year, a run longer than two letters still pads to two digits.
std::string FormatDate(const DateTime& t, std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        char ch = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        int w = static_cast<int>(run);
        switch (ch) {
            case 'y':
                // One or two letters give the year within its century (2026 becomes "26"); longer
                // runs pad the full year to the run's length.
                if (run <= 2)
                    AppendPadded(out, t.year % 100, w);
                else
                    AppendPadded(out, t.year, w);
                break;
            case 'M':
                AppendPadded(out, t.month, run >= 2 ? 2 : 1);
                break;
            case 'd':
                AppendPadded(out, t.day, run >= 2 ? 2 : 1);
                break;
            case 'H':
                AppendPadded(out, t.hour, run >= 2 ? 2 : 1);
                break;
            case 'h': {
                // Hours 0 and 12 both show as 12, and 17 shows as 5. The designator is what tells
                // midnight from noon when ParseDate reads the text back.
                int h = t.hour % 12;
                AppendPadded(out, h == 0 ? 12 : h, run >= 2 ? 2 : 1);
                break;
            }
            case 'm':
                AppendPadded(out, t.minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                AppendPadded(out, t.second, run >= 2 ? 2 : 1);
                break;
            case 't': {
                std::string_view d = Designator(t);
                // "t" alone is the designator's first character (one Hangul syllable: 3 bytes).
                out += run >= 2 ? d : d.substr(0, 3);
                break;
            }
            // Text between single quotes is copied without being read as pattern letters. An
            // unclosed quote runs to the end of the pattern. The index is set past the closing
            // quote here, so the shared step after the switch must be skipped.
            case '\'': {
                std::size_t close = pattern.find('\'', i + 1);
                if (close == std::string_view::npos) close = pattern.size();
                out.append(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            default:
                out.append(run, ch);
                break;
        }
        i += run;
    }
    return out;
}

std::string FormatStamp(const DateTime& t) { return FormatDate(t, "yyyy/MM/dd tt hh:mm:ss"); }
std::string FormatResetStamp(const DateTime& t) { return FormatDate(t, "yyyy/MM/dd tt 05:00:00"); }
std::string FormatDay0500(const DateTime& t) { return FormatDate(t, "yyyy/MM/dd 05:00:00"); }
std::string FormatDay1200(const DateTime& t) { return FormatDate(t, "yyyy/MM/dd 12:00:00"); }

std::optional<DateTime> ParseDate(std::string_view text) {
    Cursor c{Trim(text)};
    DateTime t;

    auto y = c.Number(4, 4);
    if (!y) return std::nullopt;
    char sep = c.Peek();
    // The separator found here must also stand between month and day: "2026/12-26" is refused.
    if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
    c.Eat(sep);
    c.SkipSpaces();
    auto mo = c.Number(1, 2);
    if (!mo || !c.Eat(sep)) return std::nullopt;
    c.SkipSpaces();
    auto d = c.Number(1, 2);
    if (!d) return std::nullopt;
    if (sep == '.') c.Eat('.');  // "2026. 12. 26." style
    t.year = *y;
    t.month = *mo;
    t.day = *d;

    bool iso = c.Eat('T');
    bool spaced = c.SkipSpaces();
    Half half = Half::None;
    std::optional<minutes> zone;

    // A date with nothing after it keeps the midnight defaults of DateTime. After a "T" a time is
    // required, so "2026-12-26T" is no date.
    if (iso || !c.AtEnd()) {
        if (!iso && !spaced) return std::nullopt;
        if (!iso) {
            half = ReadDesignator(c);
            if (half != Half::None) c.SkipSpaces();
        }
        auto h = c.Number(1, 2);
        if (!h || !c.Eat(':')) return std::nullopt;
        auto mi = c.Number(2, 2);
        if (!mi) return std::nullopt;
        int s = 0, ms = 0;
        if (c.Eat(':')) {
            auto sec = c.Number(2, 2);
            if (!sec) return std::nullopt;
            s = *sec;
            if (c.Eat('.')) {
                int digits = 0;
                // Digits past the third are read but dropped, so ".1239" is 123 ms; shorter
                // fractions are scaled up below, so ".5" becomes 500.
                while (!c.AtEnd() && c.Peek() >= '0' && c.Peek() <= '9') {
                    if (digits < 3) ms = ms * 10 + (c.Peek() - '0');
                    ++digits;
                    ++c.i;
                }
                if (digits == 0) return std::nullopt;
                for (; digits < 3; ++digits) ms *= 10;
            }
        }
        t.hour = *h;
        t.minute = *mi;
        t.second = s;
        t.millisecond = ms;

        bool spaceAfter = c.SkipSpaces();
        // A trailing designator counts only after a space, only if none came before the time, and
        // never in the "T" form.
        if (half == Half::None && !iso && spaceAfter) half = ReadDesignator(c);
        // A designator and a zone exclude each other: after "PM" a "Z" is left unread and the end
        // test refuses the text.
        if (half == Half::None) {
            char z = c.Peek();
            if (z == 'Z' || z == 'z') {
                ++c.i;
                zone = minutes{0};
            } else if (z == '+' || z == '-') {
                ++c.i;
                auto zh = c.Number(2, 2);
                if (!zh) return std::nullopt;
                // The colon is optional, so "+0900" reads like "+09:00".
                c.Eat(':');
                auto zm = c.Number(2, 2);
                if (!zm || *zh > 14 || *zm > 59) return std::nullopt;
                // Minutes east of UTC: "+09:30" is 570 and "-05:00" is -300.
                zone = minutes{(*zh * 60 + *zm) * (z == '-' ? -1 : 1)};
            }
        }
        c.SkipSpaces();
        if (!c.AtEnd()) return std::nullopt;
    }

    if (half != Half::None) {
        // With a designator the hour is on the 12-hour clock, so "오후 17:00" is refused. 12 in the
        // morning becomes 0, 12 in the afternoon stays 12, and 5 in the afternoon becomes 17.
        if (t.hour > 12) return std::nullopt;
        if (half == Half::Am && t.hour == 12) t.hour = 0;
        if (half == Half::Pm && t.hour < 12) t.hour += 12;
    }
    // The digits read so far were bounded only in number, so this is where month 13 or minute 75
    // is refused. It must come before ToUtc, which needs real calendar fields.
    if (!IsValid(t)) return std::nullopt;
    if (zone) {
        // A stamp with a zone is an instant: hand it back in the device's local time.
        TimePoint asIfLocal = ToUtc(t) + kUtcOffset;  // the wall clock read as UTC
        // For "08:00Z" the zone is 0 and FromUtc adds nine hours, giving 17:00. For "17:00+09:00"
        // nine hours are taken off and added again, so 17:00 stays.
        DateTime local = FromUtc(asIfLocal - *zone);
        // Near the ends of the calendar the shift can leave years 1..9999: no date then.
        if (!IsValid(local)) return std::nullopt;
        return local;
    }
    return t;
}

std::string FormatGrouped(std::int64_t value) {
    if (value == 0) return "";
    // Negating as unsigned gives the right magnitude even for the smallest int64, whose positive
    // counterpart does not fit the signed type.
    std::uint64_t mag =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag);
    (void)ec;
    std::string out = value < 0 ? "-" : "";
    return out + GroupDigits(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string FormatGrouped(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    double r = std::round(value);  // half away from zero
    // Tested after rounding, so 0.4 and -0.4 give the empty text as well; negative zero compares
    // equal to 0.
    if (r == 0) return "";
    // The largest double has 309 digits before the point, so the buffer holds every finite value.
    char buf[400];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::fixed, 0);
    (void)ec;
    std::string out = r < 0 ? "-" : "";
    return out + GroupDigits(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string FormatD2(std::int64_t value) {
    std::string out;
    if (value < 0) {
        out += '-';
        // Negatives are handled here rather than in AppendPadded because its signed negation would
        // overflow on the smallest int64.
        std::uint64_t mag = 0 - static_cast<std::uint64_t>(value);
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag);
        (void)ec;
        if (end - buf < 2) out += '0';
        out.append(buf, end);
        return out;
    }
    AppendPadded(out, value, 2);
    return out;
}

std::string FormatN2(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The exact decimal expansion, so that only true halves round up (1.005 is below a half).
    std::vector<char> buf(1500);
    // No double needs more than 1074 decimals, so 1100 print the value exactly. With up to 309
    // whole digits and the point that is 1410 characters, within the buffer.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::fixed, 1100);
    (void)ec;
    std::string_view full(buf.data(), static_cast<std::size_t>(end - buf.data()));
    std::size_t dot = full.find('.');
    // Whole digits and two decimals are joined without the point, so a carry can run straight
    // through: 9.996 gives "999", rounds to "1000" and is split again as "10.00".
    std::string digits(full.substr(0, dot));
    digits += full.substr(dot + 1, 2);
    // The third decimal alone decides: as the digits are exact, 5 or more there means at least a
    // half.
    bool up = full[dot + 3] >= '5';
    if (up) {
        std::size_t k = digits.size();
        while (k > 0) {
            --k;
            if (digits[k] == '9') {
                digits[k] = '0';
            } else {
                ++digits[k];
                break;
            }
            // Reached with k at 0 only when every digit was a 9, so the number grows by one digit.
            if (k == 0) digits.insert(digits.begin(), '1');
        }
    }
    // A negative value that rounds to nothing loses its sign: -0.004 is "0.00".
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string intPart = digits.substr(0, digits.size() - 2);
    std::string out = value < 0 && !zero ? "-" : "";
    out += GroupDigits(intPart);
    out += '.';
    out += digits.substr(digits.size() - 2);
    return out;
}

std::string FormatCount(std::int64_t value) { return value == 0 ? "0" : FormatGrouped(value); }

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    auto round0 = [](double v) {
        if (std::fabs(v) >= 4503599627370496.0) return v;  // 2^52: already whole
        // floor goes downward for negatives too, so the difference is always in 0..1. On an exact
        // half the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is
        // odd, so it gives -2.
        double f = std::floor(v);
        double diff = v - f;
        if (diff > 0.5) return f + 1;
        if (diff < 0.5) return f;
        return std::fmod(f, 2.0) == 0 ? f : f + 1;
    };
    if (decimals <= 0) return round0(value);
    if (decimals > 15) decimals = 15;
    // Doubles this large have no fraction left, so scaling could only cost precision.
    if (std::fabs(value) >= 1e16) return value;
    double p = std::pow(10.0, decimals);
    // Rounds the scaled value: 0.125 at two decimals becomes 12.5, then 12, then 0.12.
    return round0(value * p) / p;
}

namespace {

// The length of the UTF-8 sequence a lead byte begins; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char b) {
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up fall through to 0.
    return b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
}

}  // namespace

// Each pass counts one and moves on by a whole sequence, or by one byte when the sequence is cut
// short or broken. "가" is three bytes and counts 1; its first two bytes alone count 2.
std::size_t CodePointLength(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = SequenceLength(b) == 0 ? 1 : SequenceLength(b);
        if (i + len > s.size()) len = 1;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        i += len;
    }
    return n;
}

namespace {

// The code points of well-formed UTF-8, or none.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = SequenceLength(b);
        if (len == 0 || i + len > s.size()) return std::nullopt;
        // Keeps the payload bits of the lead byte; each following byte adds six more. "가" is EA B0
        // 80: 0xA, then 0x2B0, then 0xAC00.
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Single Hangul letters such as "ㄱ" lie outside the syllable range and are refused.
bool IsNameChar(char32_t c) {
    return IsDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= U'가' && c <= U'힣');
}

}  // namespace

bool IsNickname(std::string_view utf8, int extraDigits) {
    const auto cps = DecodeUtf8(utf8);
    if (!cps) return false;
    const std::size_t n = cps->size();
    for (char32_t c : *cps)
        if (!IsNameChar(c)) return false;
    // the trailing digits may count as added ones, up to `extraDigits` of them
    std::size_t trailing = 0;
    while (trailing < n && IsDigit((*cps)[n - 1 - trailing])) ++trailing;
    // A negative allowance counts as none.
    const std::size_t extra = std::min<std::size_t>(trailing, extraDigits < 0 ? 0 : extraDigits);
    // The test for two characters comes first, so n - 2 cannot wrap around. Ten letters and "123"
    // pass with three extra digits, since 13 - 3 is 10, but fail with two. At least two characters
    // always remain counted as the name itself, even when it is all digits.
    return n >= 2 && n - std::min(extra, n - 2) <= 10;
}

}  // namespace culture
