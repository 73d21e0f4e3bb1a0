#include "engine/Culture.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace num = icu::number;

struct Culture::Impl {
  std::string name;
  icu::Locale locale;
  num::LocalizedNumberFormatter n0, p2, f3, i0;
  std::string decimal;
  std::string minus;
  std::string nan = "NaN";
  std::string infinity = "\u221E";
  // Values that are not finite read as the culture's symbol alone, with no percent sign.
  [[nodiscard]] bool Special(double v, std::string& out) const {
    if (std::isnan(v))
      out = nan;
    else if (std::isinf(v))
      out = v > 0 ? infinity : minus + infinity;
    else
      return false;
    return true;
  }
};

namespace {
std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}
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
    if (auto p = s.find_first_of(".@"); p != std::string::npos) s.resize(p);
    if (s == "C" || s == "POSIX" || s.empty()) return "en_US";
    return s;
  }
  return "en_US";
}

Culture::Culture(const std::string& localeId) : impl_(std::make_unique<Impl>()) {
  impl_->name = localeId;
  // Latin digits in every culture, as the platform's number formatting writes them.
  impl_->locale = icu::Locale::createCanonical((localeId + "@numbers=latn").c_str());
  const auto base = num::NumberFormatter::withLocale(impl_->locale).roundingMode(UNUM_ROUND_HALFUP);
  impl_->n0 = base.precision(num::Precision::integer());
  impl_->p2 = base.unit(icu::NoUnit::percent())
                  .scale(num::Scale::powerOfTen(2))
                  .precision(num::Precision::fixedFraction(2));
  impl_->f3 = base.precision(num::Precision::fixedFraction(3)).grouping(UNUM_GROUPING_OFF);
  impl_->i0 = base.precision(num::Precision::integer()).grouping(UNUM_GROUPING_OFF);
  UErrorCode st = U_ZERO_ERROR;
  icu::DecimalFormatSymbols sym(impl_->locale, st);
  impl_->decimal =
      U_SUCCESS(st) ? Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)) : ".";
  impl_->minus = U_SUCCESS(st) ? Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol)) : "-";
  if (U_SUCCESS(st)) {
    impl_->nan = Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kNaNSymbol));
    impl_->infinity = Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kInfinitySymbol));
  }
}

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
  CurrentSlot() = std::make_unique<Culture>(localeId.empty() ? EnvironmentLocale() : localeId);
}

const std::string& Culture::name() const noexcept { return impl_->name; }

namespace {
std::string Run(const Culture::Impl& c, const num::LocalizedNumberFormatter& f, double v) {
  if (std::string special; c.Special(v, special)) return special;
  UErrorCode st = U_ZERO_ERROR;
  auto out = f.formatDouble(v, st);
  if (U_FAILURE(st)) return {};
  return Utf8(out.toString(st));
}
}  // namespace

std::string Culture::N0(double v) const { return Run(*impl_, impl_->n0, v); }
std::string Culture::P2(double v) const { return Run(*impl_, impl_->p2, v); }
std::string Culture::F3(double v) const { return Run(*impl_, impl_->f3, v); }
std::string Culture::Int(long long v) const {
  UErrorCode st = U_ZERO_ERROR;
  auto out = impl_->i0.formatInt(static_cast<int64_t>(v), st);
  return U_FAILURE(st) ? std::string{} : Utf8(out.toString(st));
}

namespace {
template <class T>
std::string Shortest(const Culture::Impl& c, T v) {
  if (std::string special; c.Special(static_cast<double>(v), special)) return special;
  const std::string& decimal = c.decimal;
  const std::string& minus = c.minus;
  char buf[64];
  const T mag = std::fabs(v);
  const bool fixed = mag == T(0) || (mag >= T(1e-5) && mag < T(1e15));
  auto [end, ec] = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  std::string out;
  for (char ch : s) {
    if (ch == '.')
      out += decimal;
    else if (ch == '-')
      out += minus;
    else
      out.push_back(ch);
  }
  return out;
}
}  // namespace

std::string Culture::General(double v) const { return Shortest(*impl_, v); }
std::string Culture::General(float v) const { return Shortest(*impl_, v); }

}  // namespace engine
