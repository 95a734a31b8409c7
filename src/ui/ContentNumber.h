// Numbers read from content (chart cells, texts of the service's files) and numbers worked out
// from them. A conversion to a type checks the type's range first: a chart's "1e19" or "nan"
// cast to an integer would be undefined, and in practice the lowest value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace ui {

// The number a text holds: the whole text (blanks around it aside) a decimal number, with an
// optional sign, point and exponent; none for an empty text, other characters ("12abc", "0x1f"),
// "nan" or "inf", or a number beyond a double.
std::optional<double> ParseContentNumber(std::string_view text);

// `v` as T: none when it is not a number or lies outside T's range. An integer T drops a
// fraction toward zero (2.7 is 2, -2.7 is -2), as the game's readers always have.
template <class T>
std::optional<T> InRange(double v) {
    static_assert(std::is_floating_point_v<T> || std::is_signed_v<T>, "a signed number type");
    if (!std::isfinite(v)) return std::nullopt;
    if constexpr (std::is_integral_v<T>) {
        // the range [-2^k, 2^k): both ends are powers of two, exact as doubles
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
        const double whole = std::trunc(v);
        if (whole < lo || whole >= -lo) return std::nullopt;
        return static_cast<T>(whole);
    } else {
        if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(v);
    }
}

// A content text as T: ParseContentNumber, then InRange.
template <class T>
std::optional<T> ContentNumber(std::string_view text) {
    const auto v = ParseContentNumber(text);
    if (!v) return std::nullopt;
    return InRange<T>(*v);
}

// `v` as T, held to T's range: a number beyond it is the nearest end, not a number is `nan`.
template <class T>
T Saturated(double v, T nan = T{}) {
    if (std::isnan(v)) return nan;
    if (auto in = InRange<T>(v)) return *in;
    return v < 0 ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

}  // namespace ui
