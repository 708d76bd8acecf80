#pragma once
// Numbers read from text (console arguments, stored strings, options): the whole text
// must be one number in range, or the result is empty. Unlike strtol/strtod these never
// read the process locale (a decimal comma elsewhere must not change a scene's values),
// never skip white space and never accept a partial number. No sign but '-', no hex;
// floats are decimal with an optional exponent; infinities and NaN are refused.
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <locale>
#include <sstream>
#include <string>
#endif

namespace vt {

namespace parse_detail {

template <class T>
std::optional<T> whole_integer(std::string_view text) {
    T v{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, 10);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

template <class T>
std::optional<T> whole_real(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T v{};
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return std::nullopt;
#else
    // Standard libraries without floating from_chars (older libc++): the classic locale.
    // The stream would skip leading space and read '+' and hex: refuse them as from_chars does.
    if (text[0] == '+' || text.find_first_of(" \t\n\r\f\vxX") != std::string_view::npos) return std::nullopt;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
#endif
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace parse_detail

inline std::optional<int> parse_int(std::string_view text) { return parse_detail::whole_integer<int>(text); }
inline std::optional<float> parse_float(std::string_view text) { return parse_detail::whole_real<float>(text); }
inline std::optional<double> parse_double(std::string_view text) { return parse_detail::whole_real<double>(text); }

}  // namespace vt
