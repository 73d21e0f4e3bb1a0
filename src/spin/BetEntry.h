// Bet entry: the bet per line the player typed, read and checked when a spin starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class InputField;
}  // namespace engine

namespace slots {

class BetEntry {
 public:
  static constexpr std::int32_t kLines = 25;
  // Largest bet per line whose stake (bet x 25) fits a 32-bit integer.
  static constexpr std::int32_t kMaxBet = 85'899'345;
  static constexpr const char* kDefault = "10000";

  engine::InputField* input = nullptr;  // set by the scene; may stay null (the default bet)

  // From now on the field holds a bet or nothing: any other text typed or pasted into it ("1.5",
  // "5e3", "-250", letters, a bet out of range) is refused whole, the field keeps the last bet
  // it showed, and `refused` is told what to show the player (RangeMessage). Decimal digits of
  // any script count as the digits they are.
  void Guard(std::function<void(const std::string&)> refused);

  // An empty field is given the default bet first. The bet when the text is a whole number from
  // 1 to kMaxBet (blanks around it and one leading sign allowed); nothing otherwise.
  [[nodiscard]] std::optional<std::int32_t> Read();
  // What the player is told when the text is not such a bet.
  [[nodiscard]] static std::string RangeMessage();

  // The bet of a text, by the rule of Read; decimal digits of any script read as their digits.
  [[nodiscard]] static std::optional<std::int32_t> Parse(const std::string& text);
};

}  // namespace slots
