#include <charconv>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "platform/backend.h"

namespace backend {

Reply Reply::Success(Json body, std::string status) {
    Reply r;
    r.status_ = std::move(status);
    r.body_ = std::make_shared<const Json>(std::move(body));
    return r;
}

Reply Reply::SuccessShared(std::shared_ptr<const Json> body, std::string status) {
    Reply r;
    r.status_ = std::move(status);
    if (body) r.body_ = std::move(body);
    return r;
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
    return r;
}

const Json& Reply::Rows() const {
    static const Json empty = Json::array();
    if (body_->is_object()) {
        auto it = body_->find("rows");
        if (it != body_->end() && it->is_array()) return *it;
    }
    return empty;
}

std::string Reply::Describe() const {
    std::string s = "status " + status_;
    if (!errorCode_.empty()) s += " " + errorCode_;
    if (!message_.empty()) s += ": " + message_;
    return s;
}

namespace {

const Json* Member(const Json& cell, const char* key) {
    if (!cell.is_object() || cell.size() != 1) return nullptr;
    auto it = cell.find(key);
    return it == cell.end() ? nullptr : &*it;
}

std::optional<std::int64_t> ParseInt(std::string_view s) {
    std::int64_t v = 0;
    if (s.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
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
    for (const auto& [k, v] : cells)
        if (k == column) return v;
    return empty;
}

bool ChartRow::Has(std::string_view column) const {
    for (const auto& kv : cells)
        if (kv.first == column) return true;
    return false;
}

// ---- Time -------------------------------------------------------------------------------------

std::string FormatUtc(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    auto secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    int milli = static_cast<int>(ms - static_cast<std::int64_t>(secs) * 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, milli);
    return buf;
}

std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss[.fff][Z]
    int y, mo, d, h, mi, s;
    std::string copy(text);
    int consumed = 0;
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s,
                    &consumed) != 6)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    int milli = 0;
    std::string_view rest = std::string_view(copy).substr(static_cast<std::size_t>(consumed));
    if (!rest.empty() && rest[0] == '.') {
        rest.remove_prefix(1);
        int digits = 0;
        while (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
            if (digits < 3) milli = milli * 10 + (rest[0] - '0');
            ++digits;
            rest.remove_prefix(1);
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 3; ++i) milli *= 10;
    }
    if (!rest.empty() && rest != "Z") return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    std::time_t secs = timegm(&tm);
    return std::chrono::system_clock::time_point(std::chrono::seconds(secs)) +
           std::chrono::milliseconds(milli);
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

ScopedCurrent::ScopedCurrent(Client& client) : previous_(g_current) { g_current = &client; }
ScopedCurrent::~ScopedCurrent() { g_current = previous_; }

void SetLog(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_logMutex);
    g_log = std::move(sink);
}

void Log(const std::string& line) {
    std::lock_guard lock(g_logMutex);
    if (g_log) g_log(line);
}

}  // namespace backend
