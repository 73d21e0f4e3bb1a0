// The culture data of native builds: ICU's number formatters.
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include "engine/Culture.h"

namespace engine {
namespace {
namespace num = icu::number;

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Builds its four formatters once in the constructor; the const calls only run them. A call whose
// formatting fails returns an empty string instead of throwing.
class IcuCulture final : public CultureData {
 public:
  explicit IcuCulture(const std::string& localeId) {
    // Latin digits in every culture, as the platform's number formatting writes them.
    locale_ = icu::Locale::createCanonical((localeId + "@numbers=latn").c_str());
    // ICU's half-up mode works on the magnitude, so 2.5 gives 3 and -2.5 gives -3. The formatters
    // below all inherit it from base.
    const auto base = num::NumberFormatter::withLocale(locale_).roundingMode(UNUM_ROUND_HALFUP);
    n0_ = base.precision(num::Precision::integer());
    // The percent unit only adds the sign and does not multiply, so the scale by 10 to the power 2
    // is needed: 0.256 becomes 25.60 percent.
    p2_ = base.unit(icu::NoUnit::percent())
              .scale(num::Scale::powerOfTen(2))
              .precision(num::Precision::fixedFraction(2));
    // Grouping is on by default and must be switched off here, or 1234.5 would get a thousands
    // separator.
    f3_ = base.precision(num::Precision::fixedFraction(3)).grouping(UNUM_GROUPING_OFF);
    i0_ = base.precision(num::Precision::integer()).grouping(UNUM_GROUPING_OFF);
    UErrorCode st = U_ZERO_ERROR;
    icu::DecimalFormatSymbols sym(locale_, st);
    // If the symbols cannot be loaded, symbols_ keeps the defaults declared in Symbols.
    if (U_SUCCESS(st)) {
      symbols_.decimal = Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
      symbols_.minus = Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
      symbols_.nan = Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kNaNSymbol));
      symbols_.infinity = Utf8(sym.getSymbol(icu::DecimalFormatSymbols::kInfinitySymbol));
    }
  }

  std::string N0(double v) const override { return Run(n0_, v); }
  std::string P2(double v) const override { return Run(p2_, v); }
  std::string F3(double v) const override { return Run(f3_, v); }
  std::string Int(long long v) const override {
    UErrorCode st = U_ZERO_ERROR;
    // Formats the integer directly; going through double would lose digits beyond 2 to the power
    // 53.
    auto out = i0_.formatInt(static_cast<int64_t>(v), st);
    return U_FAILURE(st) ? std::string{} : Utf8(out.toString(st));
  }
  const Symbols& symbols() const noexcept override { return symbols_; }

 private:
  static std::string Run(const num::LocalizedNumberFormatter& f, double v) {
    // ICU calls do nothing when handed a status that already holds a failure, so each run starts
    // with a fresh one.
    UErrorCode st = U_ZERO_ERROR;
    auto out = f.formatDouble(v, st);
    if (U_FAILURE(st)) return {};
    return Utf8(out.toString(st));
  }

  icu::Locale locale_;
  num::LocalizedNumberFormatter n0_, p2_, f3_, i0_;
  Symbols symbols_;
};

}  // namespace

std::unique_ptr<CultureData> MakeCultureData(const std::string& localeId) {
  return std::make_unique<IcuCulture>(localeId);
}

}  // namespace engine
