/*
 * Turns the text of the bet field into a bet per line, and keeps other text out of the field.
 * Parse decides for both paths: Guard asks it about each new text, Read about the text in the
 * field when the bet is wanted. Without a field, Guard does nothing and Read gives the default
 * bet.
 */
#include "spin/BetEntry.h"

#include <charconv>

#include "engine/Culture.h"
#include "engine/UI.h"

namespace slots {

void BetEntry::Guard(std::function<void(const std::string&)> refused) {
  if (!input) return;
  // Parse refuses an empty text, so it is let through here: the player can clear the field, and
  // Read fills in the default.
  input->accepts = [](const std::string& text) { return text.empty() || Parse(text).has_value(); };
  input->onRefused.push_back([tell = std::move(refused)] {
    if (tell) tell(RangeMessage());
  });
}

std::optional<std::int32_t> BetEntry::Read() {
  if (!input) return Parse(kDefault);
  if (input->text().empty()) input->SetText(kDefault);
  return Parse(input->text());
}

std::string BetEntry::RangeMessage() {
  return "Bet must be a whole number from 1 to " +
         engine::Culture::Current().N0(static_cast<double>(kMaxBet)) + ".";
}

std::optional<std::int32_t> BetEntry::Parse(const std::string& typed) {
  const std::string text = engine::AsciiDigits(typed);
  std::size_t b = 0, e = text.size();
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  // One leading sign, then digits only: the number reader would take a second sign itself.
  bool negative = false;
  if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
  if (b == e) return std::nullopt;
  for (std::size_t k = b; k < e; ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  // 64 bits keep 4294967297 from wrapping to 1; longer numbers fail in from_chars.
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc{} || end != text.data() + e) return std::nullopt;
  if (negative) v = -v;
  if (v < 1 || v > kMaxBet) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

}  // namespace slots
