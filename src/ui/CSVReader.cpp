#include "ui/CSVReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A number is read from its first character on; the white space after it is looked at only
// once the number has been read up to it, so a long text costs no more than its first bytes.
std::string_view SkipWhite(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsWhite(s[i])) ++i;
    return s.substr(i);
}
bool OnlyWhite(std::string_view s) {
    for (char c : s)
        if (!IsWhite(c)) return false;
    return true;
}

// Integer: optional white, optional sign, decimal digits only, optional white; 32-bit range.
// Inlined: a returned optional that goes through memory stalls the reader on every cell.
[[gnu::always_inline]] inline std::optional<std::int32_t> ParseInt(std::string_view s) {
    s = SkipWhite(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !IsDigit(s.front())) return std::nullopt;
    std::int64_t v = 0;
    std::size_t i = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL) return std::nullopt;
    }
    if (!OnlyWhite(s.substr(i))) return std::nullopt;
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// Float: optional white, optional sign, digits with comma group separators (after the first
// digit, before the point), an optional point, an optional exponent, optional white; or one of
// the infinity and not-a-number symbols. The point is always the full stop.
std::optional<float> ParseFloat(std::string_view s) {
    s = SkipWhite(s);
    if (!s.empty() && !IsDigit(s.front()) && s.front() != '.') {
        std::string_view word = s;
        while (!word.empty() && IsWhite(word.back())) word.remove_suffix(1);
        if (word == "∞" || word == "+∞" || word == "Infinity" || word == "+Infinity") {
            return std::numeric_limits<float>::infinity();
        }
        if (word == "-∞" || word == "-Infinity") return -std::numeric_limits<float>::infinity();
        if (word == "NaN") return std::numeric_limits<float>::quiet_NaN();
    }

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
    if (!OnlyWhite(s.substr(i))) return std::nullopt;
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

// The two bytes looked for, 16 at a time where the machine can: a bit per byte that is `a`, and
// one per byte that is `b`.
#if defined(__SSE2__)
struct Bytes16 {
    __m128i a, b;
    Bytes16(char x, char y) : a(_mm_set1_epi8(x)), b(_mm_set1_epi8(y)) {}
    void Masks(const char* p, unsigned& ma, unsigned& mb) const {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        ma = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, a)));
        mb = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)));
    }
};
#endif

// Index of the first byte at or after i that is a line break; the text's size when none.
std::size_t NextBreak(std::string_view s, std::size_t i) {
#if defined(__SSE2__)
    const Bytes16 breaks('\r', '\n');
    for (; i + 16 <= s.size(); i += 16) {
        unsigned r, n;
        breaks.Masks(s.data() + i, r, n);
        if (r | n) return i + static_cast<std::size_t>(__builtin_ctz(r | n));
    }
#endif
    for (; i < s.size(); ++i)
        if (s[i] == '\r' || s[i] == '\n') return i;
    return s.size();
}

// The line that starts at `start` (without its break); `start` moves to the next line, or past
// the end after the last one.
std::string_view NextLine(std::string_view text, std::size_t& start) {
    const std::size_t i = NextBreak(text, start);
    std::string_view line = text.substr(start, i - start);
    if (i == text.size()) {
        start = text.size() + 1;
        return line;
    }
    // CR LF and LF CR are one break each.
    const char other = text[i] == '\r' ? '\n' : '\r';
    start = i + ((i + 1 < text.size() && text[i + 1] == other) ? 2 : 1);
    return line;
}

std::size_t Count(std::string_view s, char c) {
    std::size_t n = 0;
    for (const char* p = s.data();
         (p = static_cast<const char*>(std::memchr(p, c, s.size() - (p - s.data())))) != nullptr;
         ++p)
        ++n;
    return n;
}

// Rows a text may hold, for the room to make at once.
std::size_t LinesIn(std::string_view text) {
    const std::size_t n = Count(text, '\n');
    return n > 0 ? n : Count(text, '\r');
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
    // Only a cell that starts as a number can be one (white space, a sign, a digit, a point, or
    // a symbol's first byte): most texts are never parsed.
    std::size_t first = 0;
    while (first < v.size() && IsWhite(v[first])) ++first;
    const char c = first < v.size() ? v[first] : '\0';
    const bool signOrDigit = IsDigit(c) || c == '+' || c == '-';
    if (signOrDigit)
        if (auto i = ParseInt(v)) return CSVValue(*i);
    if (signOrDigit || c == '.' || c == '\xE2' || c == 'I' || c == 'N')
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

void CSVReader::SplitFields(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    const std::size_t n = line.size();
    // A comma splits when an even number of quotes follows it: the parity of what follows starts
    // as the line's and turns at every quote passed.
    bool evenAfter = Count(line, '"') % 2 == 0;
    std::size_t start = 0, i = 0;
#if defined(__SSE2__)
    const Bytes16 marks(',', '"');
    for (; i + 16 <= n; i += 16) {
        unsigned commas, quotes;
        marks.Masks(line.data() + i, commas, quotes);
        for (unsigned m = commas | quotes; m != 0; m &= m - 1) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(m));
            if ((quotes >> bit) & 1u) {
                evenAfter = !evenAfter;
            } else if (evenAfter) {
                out.push_back(line.substr(start, i + bit - start));
                start = i + bit + 1;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const char c = line[i];
        if (c == '"') {
            evenAfter = !evenAfter;
        } else if (c == ',' && evenAfter) {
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

CSVTable CSVReader::Parse(std::string_view text) { return ParseColumns(text, {}, false); }

CSVTable CSVReader::Parse(std::string_view text, std::initializer_list<std::string_view> columns) {
    return ParseColumns(text, columns, true);
}

CSVTable CSVReader::ParseColumns(std::string_view text,
                                 std::initializer_list<std::string_view> columns, bool only) {
    CSVTable rows;
    // A UTF-8 byte-order mark is encoding, not part of the first column's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t start = 0;
    const std::string_view names = NextLine(text, start);
    if (start > text.size()) return rows;  // one line: no rows
    std::vector<std::string_view> fields;
    SplitFields(names, fields);
    // Each written column's place among those read (all, or those of the named columns, whose
    // rows then hold no room for the others); npos for a column not read.
    constexpr std::size_t kNotRead = static_cast<std::size_t>(-1);
    std::vector<std::size_t> place(fields.size(), kNotRead);
    std::vector<std::string_view> read;
    for (std::size_t j = 0; j < fields.size(); ++j) {
        if (only && std::find(columns.begin(), columns.end(), fields[j]) == columns.end()) continue;
        place[j] = read.size();
        read.push_back(fields[j]);
    }
    auto header = std::make_shared<const CSVHeader>(read);
    rows.reserve(LinesIn(text));
    while (start <= text.size()) {
        SplitFields(NextLine(text, start), fields);
        if (fields.empty() || fields[0].empty()) continue;
        CSVRow row(header);
        std::size_t n = std::min(place.size(), fields.size());
        for (std::size_t j = 0; j < n; ++j)
            if (place[j] != kNotRead) row.Set(place[j], CSVValue::FromField(fields[j]));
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
