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
  impl_->decimal = U_SUCCESS(st) ? Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)) : ".";
  impl_->minus = U_SUCCESS(st) ? Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol)) : "-";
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
std::string Run(const num::LocalizedNumberFormatter& f, double v) {
  UErrorCode st = U_ZERO_ERROR;
  auto out = f.formatDouble(v, st);
  if (U_FAILURE(st)) return {};
  return Utf8(out.toString(st));
}
}  // namespace

std::string Culture::N0(double v) const { return Run(impl_->n0, v); }
std::string Culture::P2(double v) const { return Run(impl_->p2, v); }
std::string Culture::F3(double v) const { return Run(impl_->f3, v); }
std::string Culture::Int(long long v) const {
  UErrorCode st = U_ZERO_ERROR;
  auto out = impl_->i0.formatInt(static_cast<int64_t>(v), st);
  return U_FAILURE(st) ? std::string{} : Utf8(out.toString(st));
}

namespace {
template <class T>
std::string Shortest(T v, const std::string& decimal, const std::string& minus) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "\u221E" : minus + "\u221E";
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

std::string Culture::General(double v) const { return Shortest(v, impl_->decimal, impl_->minus); }
std::string Culture::General(float v) const { return Shortest(v, impl_->decimal, impl_->minus); }

}  // namespace engine
