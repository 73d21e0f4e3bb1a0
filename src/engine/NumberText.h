// The shortest decimal text that reads back to the same floating-point value, as
// std::to_chars writes it, also where the standard library lacks the floating-point forms.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class NumberForm {
  Fixed,     // 1e20 -> "100000000000000000000", 0.5 -> "0.5"
  Shortest,  // fixed or scientific ("1e+20"), whichever is shorter; fixed on a tie
};

// Finite values only; "." as the decimal point and "-" as the sign.
[[nodiscard]] std::string ShortestText(double v, NumberForm form);
[[nodiscard]] std::string ShortestText(float v, NumberForm form);

// Reads the whole text as a number, as std::from_chars does (no blanks, no '+', no hex); false
// when any of it is not part of the number or the value is out of range.
[[nodiscard]] bool ParseNumber(std::string_view text, double& out);
[[nodiscard]] bool ParseNumber(std::string_view text, float& out);

namespace detail {
// The form built from printf and strtod alone, used where std::to_chars has no floating-point
// overloads; exposed so that it can be checked against std::to_chars.
[[nodiscard]] std::string PortableShortestText(double v, NumberForm form);
[[nodiscard]] std::string PortableShortestText(float v, NumberForm form);
[[nodiscard]] bool PortableParseNumber(std::string_view text, double& out);
[[nodiscard]] bool PortableParseNumber(std::string_view text, float& out);
}  // namespace detail

}  // namespace engine
