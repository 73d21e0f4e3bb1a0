// The culture data of builds without ICU (the tools cross-built for another processor): the
// invariant culture's patterns for every locale.
#include <cmath>
#include <cstdio>

#include "engine/Culture.h"

namespace engine {
namespace {

// Midpoints away from zero, as the pattern calls round.
std::string Fixed(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(v * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

std::string Grouped(const std::string& digits) {
  const std::size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
  const std::size_t dot = digits.find('.');
  const std::size_t end = dot == std::string::npos ? digits.size() : dot;
  std::string out = digits.substr(0, start);
  for (std::size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + digits.substr(end);
}

class InvariantCulture final : public CultureData {
 public:
  std::string N0(double v) const override { return Grouped(Fixed(v, 0)); }
  std::string P2(double v) const override { return Grouped(Fixed(v * 100, 2)) + " %"; }
  std::string F3(double v) const override { return Fixed(v, 3); }
  std::string Int(long long v) const override { return std::to_string(v); }
  const Symbols& symbols() const noexcept override { return symbols_; }

 private:
  Symbols symbols_;
};

}  // namespace

std::unique_ptr<CultureData> MakeCultureData(const std::string&) {
  return std::make_unique<InvariantCulture>();
}

}  // namespace engine
