#include "ui/CSVReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine.h"
#include "ui/UiKit.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Integer: optional white, optional sign, decimal digits only, optional white; 32-bit range.
std::optional<std::int32_t> ParseInt(std::string_view s) {
    s = ui::Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// Float: optional white, optional sign, digits with comma group separators (after the first
// digit, before the point), an optional point, an optional exponent, optional white; or one of
// the infinity and not-a-number symbols. The point is always the full stop.
std::optional<float> ParseFloat(std::string_view s) {
    s = ui::Trim(s);
    if (s == "∞" || s == "+∞" || s == "Infinity" || s == "+Infinity") {
        return std::numeric_limits<float>::infinity();
    }
    if (s == "-∞" || s == "-Infinity") return -std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();

    char buf[128];
    std::size_t n = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (negative) buf[n++] = '-';
    bool digits = false, point = false;
    int intDigits = 0;       // significant digits before the point
    long droppedDigits = 0;  // powers of ten the buffer leaves out (integer digits past it,
                             // less the zeros right after the point)
    bool significant = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (IsDigit(c)) {
            digits = true;
            if (!point && intDigits == 0 && c == '0') continue;  // leading zero
            // zeros between the point and a first significant digit are magnitude, not digits:
            // kept in the buffer they would push that digit out of it
            if (point && intDigits == 0 && !significant && c == '0') {
                --droppedDigits;
                continue;
            }
            significant = true;
            if (!point) ++intDigits;
            if (n < 100) {
                buf[n++] = c;
            } else if (!point) {
                ++droppedDigits;  // keep the magnitude: they become exponent
            }
        } else if (c == '.' && !point) {
            point = true;
            if (intDigits == 0) buf[n++] = '0';
            if (n < 100) buf[n++] = '.';
        } else if (c == ',' && digits && !point) {
            // group separator: skipped
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    if (intDigits == 0 && !point) buf[n++] = '0';
    long exponent = droppedDigits;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t k = i + 1;
        bool expNegative = false;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
            expNegative = s[k] == '-';
            ++k;
        }
        if (k < s.size() && IsDigit(s[k])) {
            long e = 0;
            for (; k < s.size() && IsDigit(s[k]); ++k) e = std::min(e * 10 + (s[k] - '0'), 100000L);
            exponent += expNegative ? -e : e;
            i = k;
        }
    }
    if (i != s.size()) return std::nullopt;
    if (exponent != 0) {
        buf[n++] = 'e';
        auto [end, ec] = std::to_chars(buf + n, buf + sizeof buf, exponent);
        (void)ec;
        n = static_cast<std::size_t>(end - buf);
    }
    float value = 0;
    auto [ptr, ec] = std::from_chars(buf, buf + n, value);
    if (ec == std::errc::result_out_of_range) {
        // Too large is not a float; too small reads as zero.
        if (intDigits + exponent > 0) return std::nullopt;
        return negative ? -0.0f : 0.0f;
    }
    if (ec != std::errc() || ptr != buf + n) return std::nullopt;
    if (std::isinf(value)) return std::nullopt;
    return value;
}

// Shortest text that reads back as the same float; plain digits for ordinary magnitudes.
std::string FloatText(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f < 0 ? "-∞" : "∞";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    (void)ec;
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::size_t e = sci.find('e');
    int exp = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
    if (f != 0 && (exp < -5 || exp >= 15)) {
        std::string out(sci.substr(0, e));
        out += 'E';
        out += exp < 0 ? '-' : '+';
        int mag = exp < 0 ? -exp : exp;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
        return out;
    }
    char fixed[64];
    auto [fend, fec] = std::to_chars(fixed, fixed + sizeof fixed, f, std::chars_format::fixed);
    (void)fec;
    return std::string(fixed, fend);
}

std::string IntText(std::int32_t v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

const CSVValue& MissingValue() {
    static const CSVValue missing;
    return missing;
}

}  // namespace

CSVValue CSVValue::FromField(std::string_view raw) {
    std::size_t b = 0, e = raw.size();
    while (b < e && raw[b] == '"') ++b;
    while (e > b && raw[e - 1] == '"') --e;
    std::string_view v = raw.substr(b, e - b);
    std::string stripped;
    if (v.find('\\') != std::string_view::npos) {
        stripped.reserve(v.size());
        for (char c : v) {
            if (c != '\\') stripped += c;
        }
        v = stripped;
    }
    if (auto i = ParseInt(v)) return CSVValue(*i);
    if (auto f = ParseFloat(v)) return CSVValue(*f);
    if (!stripped.empty()) return CSVValue(std::move(stripped));
    return CSVValue(std::string(v));
}

std::string CSVValue::AsText() const {
    if (auto* i = std::get_if<std::int32_t>(&v_)) return IntText(*i);
    if (auto* f = std::get_if<float>(&v_)) return FloatText(*f);
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return {};
}

std::optional<std::int32_t> CSVValue::TryInt() const {
    if (auto* i = std::get_if<std::int32_t>(&v_)) return *i;
    if (auto* f = std::get_if<float>(&v_)) return ParseInt(FloatText(*f));
    if (auto* s = std::get_if<std::string>(&v_)) return ParseInt(*s);
    return std::nullopt;
}

std::int32_t CSVValue::AsInt() const { return TryInt().value_or(0); }

std::optional<float> CSVValue::TryFloat() const {
    if (auto* i = std::get_if<std::int32_t>(&v_)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&v_)) return *f;
    if (auto* s = std::get_if<std::string>(&v_)) return ParseFloat(*s);
    return std::nullopt;
}

float CSVValue::AsFloat() const { return TryFloat().value_or(0.0f); }

bool CSVValue::Equals(std::string_view key) const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s == key;
    if (auto* i = std::get_if<std::int32_t>(&v_)) {
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *i);
        (void)ec;
        return std::string_view(buf, static_cast<std::size_t>(end - buf)) == key;
    }
    if (auto* f = std::get_if<float>(&v_)) return FloatText(*f) == key;
    return false;  // a column the line did not supply matches no key
}

CSVHeader::CSVHeader(const std::vector<std::string_view>& names) {
    slotOf_.reserve(names.size());
    for (std::string_view name : names) {
        auto slot = Find(name);
        if (!slot) {
            names_.emplace_back(name);
            slot = names_.size() - 1;
        }
        slotOf_.push_back(*slot);
    }
}

std::optional<std::size_t> CSVHeader::Find(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return i;
    }
    return std::nullopt;
}

CSVRow::CSVRow(std::shared_ptr<const CSVHeader> header)
    : header_(std::move(header)), cells_(header_->SlotCount()) {}

const CSVValue& CSVRow::operator[](std::string_view column) const {
    auto slot = header_->Find(column);
    return slot ? cells_[*slot] : MissingValue();
}

bool CSVRow::Has(std::string_view column) const { return !(*this)[column].IsMissing(); }

std::vector<std::string> CSVRow::Columns() const {
    std::vector<std::string> out;
    for (std::size_t s = 0; s < cells_.size(); ++s) {
        if (!cells_[s].IsMissing()) out.push_back(header_->Name(s));
    }
    return out;
}

bool operator==(const CSVRow& a, const CSVRow& b) {
    if (a.cells_.size() != b.cells_.size()) return false;
    for (std::size_t s = 0; s < a.cells_.size(); ++s) {
        if (a.header_->Name(s) != b.header_->Name(s) || !(a.cells_[s] == b.cells_[s])) return false;
    }
    return true;
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // CR LF and LF CR are one break each.
        char other = c == '\r' ? '\n' : '\r';
        i += (i + 1 < text.size() && text[i + 1] == other) ? 2 : 1;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

void CSVReader::SplitFields(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t quotesLeft = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            --quotesLeft;
        } else if (c == ',' && quotesLeft % 2 == 0) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(line.substr(start));
}

CSVTable CSVReader::Read(std::string_view path) {
    // A missing table is logged by the resources and reads as no rows.
    std::optional<std::string> text = engine::LoadText(path);
    if (!text) return {};
    return Parse(*text);
}

CSVTable CSVReader::Parse(std::string_view text) {
    CSVTable rows;
    // A UTF-8 byte-order mark is encoding, not part of the first column's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() <= 1) return rows;
    std::vector<std::string_view> fields;
    SplitFields(lines[0], fields);
    auto header = std::make_shared<const CSVHeader>(fields);
    rows.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SplitFields(lines[i], fields);
        if (fields.empty() || fields[0].empty()) continue;
        CSVRow row(header);
        std::size_t n = std::min(header->Count(), fields.size());
        for (std::size_t j = 0; j < n; ++j) row.Set(j, CSVValue::FromField(fields[j]));
        rows.push_back(std::move(row));
    }
    return rows;
}

const CSVRow* CSVReader::Find(const CSVTable& rows, std::string_view column, std::string_view key) {
    for (const CSVRow& row : rows) {
        if (row[column].Equals(key)) return &row;
    }
    return nullptr;
}

std::vector<const CSVRow*> CSVReader::FindAll(const CSVTable& rows, std::string_view column,
                                              std::string_view key) {
    std::vector<const CSVRow*> out;
    for (const CSVRow& row : rows) {
        if (row[column].Equals(key)) out.push_back(&row);
    }
    return out;
}
