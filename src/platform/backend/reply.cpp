/*
 * Carries backend answers to the game and reads what is in them. A Reply pairs a status with a
 * kind derived from it, and GetBody gives its JSON, building a chart body only when first asked.
 * Cells come as plain JSON or wrapped in a one-key object naming their type; ReadText, ReadInt and
 * ReadFloat take both, and TextOf, IntOf and FloatOf add a column lookup with a fallback. UTC
 * times go to text and back in a strict form. The current client and the log sink are process-wide
 * state, and a client must be installed before Current is called.
 */
#include <charconv>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "platform/backend.h"

namespace backend {

// The error code matters only for status "0", where it parts a timeout from other transport
// failures. Any text beginning with 2 is a success, so "204" is; unlisted statuses such as "500",
// and an empty one, end as Failure.
ReplyKind KindOfStatus(std::string_view status, std::string_view errorCode) {
    if (!status.empty() && status[0] == '2') return ReplyKind::Success;
    if (status == "403") return ReplyKind::Busy;
    if (status == "412") return ReplyKind::Refused;
    if (status == "409") return ReplyKind::Conflict;
    if (status == "401") return ReplyKind::Unauthorized;
    if (status == "400" || status == "404") return ReplyKind::Invalid;
    if (status == "0") return errorCode == "Timeout" ? ReplyKind::Timeout : ReplyKind::Transport;
    return ReplyKind::Failure;
}

Reply Reply::Success(Json body, std::string status) {
    Reply r;
    r.status_ = std::move(status);
    // Read from r.status_, since the parameter has just been moved from. The kind follows the
    // status, not the maker's name: "404" passed here gives Invalid.
    r.kind_ = KindOfStatus(r.status_);
    r.body_ = std::make_shared<const Json>(std::move(body));
    return r;
}

Reply Reply::SuccessShared(std::shared_ptr<const Json> body, std::string status) {
    Reply r;
    r.status_ = std::move(status);
    r.kind_ = KindOfStatus(r.status_);
    if (body) r.body_ = std::move(body);
    return r;
}

Reply Reply::SuccessCharts(std::shared_ptr<const std::vector<Chart>> charts,
                           std::function<Json(const std::vector<Chart>&)> makeBody) {
    Reply r;
    r.status_ = "200";
    r.kind_ = ReplyKind::Success;
    r.charts_ = std::move(charts);
    // The builder is kept only with charts to feed it, because GetBody dereferences charts_
    // whenever makeBody_ is set.
    if (r.charts_) r.makeBody_ = std::move(makeBody);
    return r;
}

// A chart body is built on the first call and kept; clearing makeBody_ afterwards makes later
// calls return the same object. If the builder throws, nothing has changed yet and the next call
// tries again.
const Json& Reply::GetBody() const {
    if (makeBody_) {
        body_ = std::make_shared<const Json>(makeBody_(*charts_));
        makeBody_ = nullptr;
    }
    return *body_;
}

std::shared_ptr<const Json> Reply::EmptyBody() {
    static const std::shared_ptr<const Json> empty = std::make_shared<const Json>(Json::object());
    return empty;
}

Reply Reply::Failure(std::string status, std::string errorCode, std::string message) {
    Reply r;
    r.status_ = std::move(status);
    r.errorCode_ = std::move(errorCode);
    r.message_ = std::move(message);
    r.kind_ = KindOfStatus(r.status_, r.errorCode_);
    return r;
}

// The reference points into the reply's body or at a shared empty array, so callers can loop
// without a check but must keep the reply alive meanwhile.
const Json& Reply::Rows() const {
    static const Json empty = Json::array();
    const Json& body = GetBody();
    if (body.is_object()) {
        auto it = body.find("rows");
        if (it != body.end() && it->is_array()) return *it;
    }
    return empty;
}

bool Reply::IsRepeat() const {
    const Json& b = GetBody();
    // The contains test comes first because operator[] on a const object requires the key to
    // exist. Only JSON true counts, not 1 or "true".
    return b.is_object() && b.contains("repeat") && b["repeat"] == true;
}

std::string Reply::Describe() const {
    std::string s = "status " + status_;
    if (!errorCode_.empty()) s += " " + errorCode_;
    if (!message_.empty()) s += ": " + message_;
    return s;
}

namespace {

// Demands exactly one key, so an object that merely has a field called S next to others isn't
// taken for a typed cell.
const Json* Member(const Json& cell, const char* key) {
    if (!cell.is_object() || cell.size() != 1) return nullptr;
    auto it = cell.find(key);
    return it == cell.end() ? nullptr : &*it;
}

std::optional<std::int64_t> ParseInt(std::string_view s) {
    std::int64_t v = 0;
    if (s.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: for "12a" parsing stops at the a, and p falls short of
    // the end. Overflow arrives through ec.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // strtod needs a closing zero, which a string_view doesn't promise. Text such as "inf" or
    // "1e999" parses but isn't finite, and is refused.
    std::string copy(s);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> ReadText(const Json& cell) {
    if (cell.is_string()) return cell.get<std::string>();
    if (cell.is_number_integer() || cell.is_number_unsigned() || cell.is_number_float())
        return cell.dump();
    if (cell.is_boolean()) return cell.get<bool>() ? "true" : "false";
    if (const Json* s = Member(cell, "S"); s && s->is_string()) return s->get<std::string>();
    if (const Json* n = Member(cell, "N"); n && n->is_string()) return n->get<std::string>();
    if (const Json* b = Member(cell, "BOOL"); b && b->is_boolean())
        return b->get<bool>() ? "true" : "false";
    return std::nullopt;
}

// A plain 5.0 gives nothing, since its text "5.0" isn't a whole integer to ParseInt, while {"N":
// "5"} gives 5.
std::optional<std::int64_t> ReadInt(const Json& cell) {
    if (cell.is_number_integer()) return cell.get<std::int64_t>();
    if (cell.is_number_unsigned()) {
        auto u = cell.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (cell.is_boolean()) return std::nullopt;
    auto text = ReadText(cell);
    if (!text) return std::nullopt;
    return ParseInt(*text);
}

std::optional<double> ReadFloat(const Json& cell) {
    if (cell.is_number()) return cell.get<double>();
    if (cell.is_boolean()) return std::nullopt;
    auto text = ReadText(cell);
    if (!text) return std::nullopt;
    return ParseFloat(*text);
}

const Json* Column(const Json& row, std::string_view name) {
    if (!row.is_object()) return nullptr;
    auto it = row.find(name);
    return it == row.end() ? nullptr : &*it;
}

bool HasColumn(const Json& row, std::string_view name) { return Column(row, name) != nullptr; }

std::string TextOf(const Json& row, std::string_view name, std::string fallback) {
    const Json* c = Column(row, name);
    if (!c) return fallback;
    auto v = ReadText(*c);
    return v ? *v : fallback;
}

std::int64_t IntOf(const Json& row, std::string_view name, std::int64_t fallback) {
    const Json* c = Column(row, name);
    if (!c) return fallback;
    auto v = ReadInt(*c);
    return v ? *v : fallback;
}

double FloatOf(const Json& row, std::string_view name, double fallback) {
    const Json* c = Column(row, name);
    if (!c) return fallback;
    auto v = ReadFloat(*c);
    return v ? *v : fallback;
}

const Json& MapOf(const Json& row, std::string_view name) {
    static const Json empty = Json::object();
    const Json* c = Column(row, name);
    if (!c) return empty;
    const Json* m = Member(*c, "M");
    if (m && m->is_object()) return *m;
    return empty;
}

// ---- Charts -----------------------------------------------------------------------------------

const std::string& ChartRow::Get(std::string_view column) const {
    static const std::string empty;
    // Searches in order, so the first of two equal column names wins. A missing column and an
    // empty cell look alike here; Has tells them apart.
    for (const auto& [k, v] : cells)
        if (k == column) return v;
    return empty;
}

bool ChartRow::Has(std::string_view column) const {
    for (const auto& kv : cells)
        if (kv.first == column) return true;
    return false;
}

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n = 0;
        std::uint32_t cp = 0, min = 0;
        // The lead byte gives the number of continuation bytes, the first payload bits and the
        // smallest code point that needs this length. C3 A9 gives 3, then 3 * 64 + 41 = 233, above
        // the minimum 0x80; C0 80 gives 0 and is refused as overlong.
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (end - p <= n) return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += n + 1;
    }
    return true;
}

// ---- Time -------------------------------------------------------------------------------------

std::string FormatUtc(UtcMs t) {
    using namespace std::chrono;
    // floor, not truncation, keeps times before 1970 right: -1 ms falls on 1969-12-31 and leaves
    // 23:59:59.999 rather than a negative time of day.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> tod{t - day};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(tod.hours().count()),
                  static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()),
                  static_cast<int>(tod.subseconds().count()));
    return buf;
}

std::string FormatUtc(std::chrono::system_clock::time_point t) {
    return FormatUtc(std::chrono::floor<std::chrono::milliseconds>(t));
}

namespace {

// Exactly `n` digits at the front of `s`, consumed.
std::optional<int> Digits(std::string_view& s, std::size_t n) {
    if (s.size() < n) return std::nullopt;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    s.remove_prefix(n);
    return v;
}

bool Expect(std::string_view& s, char c) {
    if (s.empty() || s[0] != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<UtcMs> ParseUtcMs(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss[.fff][Z], years 0001 to 9999
    using namespace std::chrono;
    std::string_view s = text;
    auto y = Digits(s, 4);
    if (!y || !Expect(s, '-')) return std::nullopt;
    auto mo = Digits(s, 2);
    if (!mo || !Expect(s, '-')) return std::nullopt;
    auto d = Digits(s, 2);
    if (!d || !Expect(s, 'T')) return std::nullopt;
    auto h = Digits(s, 2);
    if (!h || !Expect(s, ':')) return std::nullopt;
    auto mi = Digits(s, 2);
    if (!mi || !Expect(s, ':')) return std::nullopt;
    auto sec = Digits(s, 2);
    if (!sec) return std::nullopt;
    int milli = 0;
    if (!s.empty() && s[0] == '.') {
        s.remove_prefix(1);
        int digits = 0;
        while (!s.empty() && s[0] >= '0' && s[0] <= '9') {
            if (digits < 3) milli = milli * 10 + (s[0] - '0');
            ++digits;
            s.remove_prefix(1);
        }
        if (digits == 0) return std::nullopt;
        // Scales short fractions to milliseconds: ".5" reads 5 and becomes 500, while ".12345"
        // stops counting at 123.
        for (int i = digits; i < 3; ++i) milli *= 10;
    }
    // Only a bare end or one Z may follow, so offsets such as +09:00 are refused.
    if (!s.empty() && s != "Z") return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)},
                             day{static_cast<unsigned>(*d)}};
    if (*y < 1 || !ymd.ok() || *h > 23 || *mi > 59 || *sec > 59) return std::nullopt;
    return sys_days{ymd} + hours{*h} + minutes{*mi} + seconds{*sec} + milliseconds{milli};
}

// UtcMs reaches further than system_clock where the clock counts 64-bit nanoseconds: that ends in
// 2262, while ParseUtcMs accepts year 9999. ParseUtc checks here before converting, as the
// multiplication would overflow.
bool FitsClock(UtcMs t) {
    using namespace std::chrono;
    using Ms = milliseconds::rep;
    constexpr Ms lo =
        duration_cast<milliseconds>(system_clock::time_point::min().time_since_epoch()).count() + 1;
    constexpr Ms hi =
        duration_cast<milliseconds>(system_clock::time_point::max().time_since_epoch()).count() - 1;
    const Ms v = t.time_since_epoch().count();
    return v >= lo && v <= hi;
}

std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text) {
    auto t = ParseUtcMs(text);
    if (!t || !FitsClock(*t)) return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(*t);
}

// ---- Current client and log -------------------------------------------------------------------

namespace {
Client* g_current = nullptr;
std::mutex g_logMutex;
std::function<void(const std::string&)> g_log;
}  // namespace

Client& Current() {
    if (!g_current) throw std::logic_error("backend: no current client installed");
    return *g_current;
}
bool HasCurrent() { return g_current != nullptr; }
void SetCurrent(Client* client) { g_current = client; }

// Saves the client that was current, so scopes can nest if they end in reverse order. The client
// isn't owned and must outlive the scope.
ScopedCurrent::ScopedCurrent(Client& client) : previous_(g_current) { g_current = &client; }
ScopedCurrent::~ScopedCurrent() { g_current = previous_; }

void SetLog(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_logMutex);
    g_log = std::move(sink);
}

// The sink runs under the lock, so it gets one line at a time, but it must not call Log or SetLog
// itself: the mutex isn't recursive.
void Log(const std::string& line) {
    std::lock_guard lock(g_logMutex);
    if (g_log) g_log(line);
}

}  // namespace backend
