// Culture-aware number text through ICU, for the format patterns the game uses:
// "{0:N0}" (grouped, no decimals), "{0:P2}" (percent, two decimals), "F3" (three decimals,
// no grouping), "0" (integer, no grouping) and the general form of "{0}". Midpoints round
// away from zero. The current culture comes from LC_ALL/LANG unless set explicitly.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Culture {
 public:
  explicit Culture(const std::string& localeId);
  ~Culture();
  Culture(const Culture&) = delete;
  Culture& operator=(const Culture&) = delete;

  [[nodiscard]] static const Culture& Current();
  // The culture-invariant form: numbers that never carry a locale's separators.
  [[nodiscard]] static const Culture& Invariant();
  // Sets the current culture ("de_DE", "en-US"); an empty id reads the environment.
  static void SetCurrent(const std::string& localeId);

  [[nodiscard]] const std::string& name() const noexcept;
  [[nodiscard]] std::string N0(double v) const;
  [[nodiscard]] std::string P2(double v) const;
  [[nodiscard]] std::string F3(double v) const;
  [[nodiscard]] std::string Int(long long v) const;  // the "0" pattern
  // The general form: the shortest text that reads back to the same value, in this culture's
  // decimal separator, without grouping (10 → "10", 2.5 → "2.5").
  [[nodiscard]] std::string General(double v) const;
  [[nodiscard]] std::string General(float v) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The locale id named by the environment (LC_ALL, LC_NUMERIC, LANG), "en_US" when none is set.
[[nodiscard]] std::string EnvironmentLocale();

}  // namespace engine
