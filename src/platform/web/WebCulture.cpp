// The culture data of the web build: the browser's Intl.NumberFormat, with the same patterns as
// the native ICU ones (Latin digits, midpoints away from zero).
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/Culture.h"

// Formats v with the pattern `kind` (0 N0, 1 P2, 2 F3, 3 integer) in the locale, through the
// page's Slots.intl; kind 4 gives the symbols: decimal, minus, NaN, infinity joined by '\n'.
// A malloc'd UTF-8 string.
EM_JS(char*, slots_intl_format, (const char* locale, int kind, double v), {
  const text = Slots.intl(UTF8ToString(locale), kind, v);
  const n = lengthBytesUTF8(text) + 1;
  const out = _malloc(n);
  stringToUTF8(text, out, n);
  return out;
});

namespace engine {
namespace {

std::string Format(const std::string& locale, int kind, double v) {
  char* s = slots_intl_format(locale.c_str(), kind, v);
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

class IntlCulture final : public CultureData {
 public:
  explicit IntlCulture(std::string localeId) : locale_(Canonical(std::move(localeId))) {
    const std::string all = Format(locale_, 4, 0);
    std::string* fields[] = {&symbols_.decimal, &symbols_.minus, &symbols_.nan, &symbols_.infinity};
    std::size_t start = 0;
    for (std::string* f : fields) {
      const std::size_t nl = all.find('\n', start);
      *f = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  std::string N0(double v) const override { return Format(locale_, 0, v); }
  std::string P2(double v) const override { return Format(locale_, 1, v); }
  std::string F3(double v) const override { return Format(locale_, 2, v); }
  std::string Int(long long v) const override { return Format(locale_, 3, static_cast<double>(v)); }
  const Symbols& symbols() const noexcept override { return symbols_; }

 private:
  // ICU's locale ids as the page takes them; en_US_POSIX, the invariant culture, stays itself
  // (Slots.intl writes it as en-US without grouping).
  static std::string Canonical(std::string id) { return id.empty() ? "en-US" : id; }

  std::string locale_;
  Symbols symbols_;
};

}  // namespace

std::unique_ptr<CultureData> MakeCultureData(const std::string& localeId) {
  return std::make_unique<IntlCulture>(localeId);
}

}  // namespace engine
