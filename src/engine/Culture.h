// Culture-aware number text for the format patterns the game uses: "{0:N0}" (grouped, no
// decimals), "{0:P2}" (percent, two decimals), "F3" (three decimals, no grouping), "0" (integer,
// no grouping) and the general form of "{0}". Midpoints round away from zero. The current
// culture comes from LC_ALL/LANG unless set explicitly. The culture data come from the platform
// through CultureData: ICU in native builds, the browser's Intl.NumberFormat on the web.
#pragma once

#include <memory>
#include <string>

namespace engine {

// One culture's number patterns and symbols, as the platform knows them. The pattern calls get
// finite values only.
class CultureData {
 public:
  virtual ~CultureData() = default;
  [[nodiscard]] virtual std::string N0(double v) const = 0;
  [[nodiscard]] virtual std::string P2(double v) const = 0;
  [[nodiscard]] virtual std::string F3(double v) const = 0;
  [[nodiscard]] virtual std::string Int(long long v) const = 0;
  struct Symbols {
    std::string decimal = ".";
    std::string minus = "-";
    std::string nan = "NaN";
    std::string infinity = "\u221E";
  };
  [[nodiscard]] virtual const Symbols& symbols() const noexcept = 0;
};

// The platform's data for a locale id ("de_DE", "en-US", "en_US_POSIX"); defined once per
// platform (engine/CultureIcu.cpp natively).
[[nodiscard]] std::unique_ptr<CultureData> MakeCultureData(const std::string& localeId);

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

 private:
  // Values that are not finite read as the culture's symbol alone, with no percent sign.
  [[nodiscard]] bool Special(double v, std::string& out) const;

  std::string name_;
  std::unique_ptr<CultureData> data_;
};

// The locale id named by the environment (LC_ALL, LC_NUMERIC, LANG), "en_US" when none is set.
[[nodiscard]] std::string EnvironmentLocale();

}  // namespace engine
