/*
 * Writes a floating-point value as its shortest round-trip decimal text and reads such text back.
 * Each public call goes through a template that uses the standard library's to_chars or from_chars
 * when the feature macro reports them, and otherwise takes the portable path, which is compiled in
 * either case. The portable writer first finds the digits and the exponent, then lays them out as
 * fixed or scientific text.
 */
#include "engine/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <version>

namespace engine {
namespace detail {
namespace {

// The shortest digits of v that read back to v, with the decimal exponent of the first digit:
// v = 0.d1d2d3... x 10^(exponent + 1).
struct Digits {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros; "0" for zero
  // Power of ten of the first digit: 1250 is held as "125" with 3, and 0.05 as "5" with -2.
  int exponent = 0;
};

// A float is read with strtof because reading a double and narrowing it rounds twice and can end
// on a neighbouring float.
template <class T>
T ReadBack(const char* s) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(s, nullptr);
  else
    return std::strtod(s, nullptr);
}

template <class T>
Digits ShortestDigits(T v) {
  Digits d;
  // Negative zero compares equal to zero, so only signbit tells it apart; it is written as "-0".
  d.negative = v < 0 || (v == 0 && std::signbit(v));
  if (v == 0) {
    d.digits = "0";
    return d;
  }
  char buf[64];
  const int most = std::numeric_limits<T>::max_digits10;
  // Tries one significant digit, then two, and so on until the text reads back to v; max_digits10
  // digits are enough for a finite value, so the last round is taken as it is. 0.5 stops at once
  // with "5e-01".
  for (int p = 1; p <= most; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    if (ReadBack<T>(buf) == v || p == most) break;
  }
  // buf: [-]d[.ddd]e(+|-)xx
  const char* c = buf;
  if (*c == '-') ++c;
  for (; *c != 'e'; ++c)
    if (*c != '.') d.digits.push_back(*c);
  d.exponent = std::atoi(c + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string FixedText(const Digits& d, double v) {
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // 1e23 has one digit and exponent 23, so 24 > 1 and "%.0f" writes the stored value,
  // 99999999999999991611392, rather than a 1 padded with zeros. That text brings its own sign, so
  // out is left unused.
  if (d.exponent + 1 > n) {
    // A whole number past the shortest digits is written with all its exact digits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  // 0.05 has exponent -2, which puts one zero between "0." and the "5".
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
  } else if (d.exponent + 1 == n) {
    out += d.digits;
  } else {
    // 12.5 is "125" with exponent 1: two digits go before the point and the rest after it.
    out += d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
  }
  return out;
}

std::string ScientificText(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) out.append(1, '.').append(d.digits, 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+',
                d.exponent < 0 ? -d.exponent : d.exponent);
  return out + exp;
}

template <class T>
std::string Portable(T v, NumberForm form) {
  const Digits d = ShortestDigits(v);
  std::string fixed = FixedText(d, static_cast<double>(v));
  if (form == NumberForm::Fixed) return fixed;
  std::string sci = ScientificText(d);
  // Strictly shorter, so a tie stays fixed: 10000 and 1e+04 both take five characters and give
  // "10000", while 100000 becomes "1e+05".
  return sci.size() < fixed.size() ? sci : fixed;
}

template <class T>
bool PortableParse(std::string_view text, T& out) {
  if (text.empty() || text.size() > 400) return false;
  // strtod would skip leading blanks and accept a '+', which from_chars does not, so the first
  // character is checked here.
  const char c0 = text[0];
  if (!(c0 == '-' || c0 == '.' || (c0 >= '0' && c0 <= '9') || c0 == 'i' || c0 == 'I' || c0 == 'n' ||
        c0 == 'N'))
    return false;
  if (text.find_first_of("xX") != std::string_view::npos) return false;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const T v = std::is_same_v<T, float> ? static_cast<T>(std::strtof(s.c_str(), &end))
                                       : static_cast<T>(std::strtod(s.c_str(), &end));
  // A stop before the end means trailing text, as in "1.5x"; out is written only on success.
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  out = v;
  return true;
}

}  // namespace

bool PortableParseNumber(std::string_view text, double& out) { return PortableParse(text, out); }
bool PortableParseNumber(std::string_view text, float& out) { return PortableParse(text, out); }

std::string PortableShortestText(double v, NumberForm form) { return Portable(v, form); }
std::string PortableShortestText(float v, NumberForm form) { return Portable(v, form); }

}  // namespace detail

namespace {
template <class T>
std::string Shortest(T v, NumberForm form) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[400];
  const auto [end, ec] = form == NumberForm::Fixed
                             ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                             : std::to_chars(buf, buf + sizeof buf, v);
  if (ec == std::errc{}) return std::string(buf, end);
#endif
  return detail::PortableShortestText(v, form);
}

template <class T>
bool Parse(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  T v{};
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars succeeds on a numeric prefix, so p must also have reached the end.
  if (ec != std::errc{} || p != end) return false;
  out = v;
  return true;
#else
  return detail::PortableParseNumber(text, out);
#endif
}
}  // namespace

bool ParseNumber(std::string_view text, double& out) { return Parse(text, out); }
bool ParseNumber(std::string_view text, float& out) { return Parse(text, out); }

std::string ShortestText(double v, NumberForm form) { return Shortest(v, form); }
std::string ShortestText(float v, NumberForm form) { return Shortest(v, form); }

}  // namespace engine
