/*
 * Turns numbers into text for a locale. Each floating-point call first lets Special answer for NaN
 * and the infinities, so that the platform's CultureData sees finite values only. The general form
 * does not use the platform's patterns: it takes plain digits and swaps in the culture's symbols.
 * The current culture is created on first use from the environment, or replaced by SetCurrent.
 */
#include "engine/Culture.h"

#include <cmath>
#include <cstdlib>

#include "engine/NumberText.h"

namespace engine {
namespace {
std::unique_ptr<Culture>& CurrentSlot() {
  static std::unique_ptr<Culture> c;
  return c;
}
}  // namespace

std::string EnvironmentLocale() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // Drops the encoding and modifier: de_DE.UTF-8 becomes de_DE, and C.UTF-8 becomes C, which the
    // next line maps to en_US.
    if (auto p = s.find_first_of(".@"); p != std::string::npos) s.resize(p);
    if (s == "C" || s == "POSIX" || s.empty()) return "en_US";
    return s;
  }
  return "en_US";
}

Culture::Culture(const std::string& localeId) : name_(localeId), data_(MakeCultureData(localeId)) {}

Culture::~Culture() = default;

const Culture& Culture::Current() {
  auto& c = CurrentSlot();
  if (!c) c = std::make_unique<Culture>(EnvironmentLocale());
  return *c;
}

const Culture& Culture::Invariant() {
  static const Culture invariant("en_US_POSIX");
  return invariant;
}

void Culture::SetCurrent(const std::string& localeId) {
  // Destroys the previous culture, so a reference obtained earlier from Current() must not be used
  // after this.
  CurrentSlot() = std::make_unique<Culture>(localeId.empty() ? EnvironmentLocale() : localeId);
}

const std::string& Culture::name() const noexcept { return name_; }

bool Culture::Special(double v, std::string& out) const {
  const auto& sym = data_->symbols();
  if (std::isnan(v))
    out = sym.nan;
  else if (std::isinf(v))
    out = v > 0 ? sym.infinity : sym.minus + sym.infinity;
  else
    return false;
  return true;
}

std::string Culture::N0(double v) const {
  std::string s;
  return Special(v, s) ? s : data_->N0(v);
}
std::string Culture::P2(double v) const {
  std::string s;
  return Special(v, s) ? s : data_->P2(v);
}
std::string Culture::F3(double v) const {
  std::string s;
  return Special(v, s) ? s : data_->F3(v);
}
std::string Culture::Int(long long v) const { return data_->Int(v); }

namespace {
template <class T>
std::string Shortest(const CultureData::Symbols& sym, T v) {
  const T mag = std::fabs(v);
  // Zero is named separately because it lies below the 1e-5 limit yet should still be written in
  // fixed form.
  const bool fixed = mag == T(0) || (mag >= T(1e-5) && mag < T(1e15));
  const std::string s = ShortestText(v, fixed ? NumberForm::Fixed : NumberForm::Shortest);
  std::string out;
  for (char ch : s) {
    // Symbols are strings, not single characters, as some take several UTF-8 bytes. With a comma
    // as the decimal symbol, 2.5 becomes 2,5.
    if (ch == '.')
      out += sym.decimal;
    else if (ch == '-')
      out += sym.minus;
    else
      out.push_back(ch);
  }
  return out;
}
}  // namespace

std::string Culture::General(double v) const {
  std::string s;
  return Special(v, s) ? s : Shortest(data_->symbols(), v);
}
std::string Culture::General(float v) const {
  std::string s;
  // Only the check widens to double. Shortest gets the float itself, since 0.1f widened would need
  // the digits 0.10000000149011612 to read back.
  return Special(static_cast<double>(v), s) ? s : Shortest(data_->symbols(), v);
}

}  // namespace engine
