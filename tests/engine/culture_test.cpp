// Number text in several cultures, as the game's labels and logs use it.
#include "engine/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Formats numbers through Culture objects for several locales and compares the text with literals,
// covering grouped whole numbers, percentages, three-decimal numbers and the plain forms. The
// table gives one locale and value per row with its three expected texts. Later tests cover values
// that are not finite, the invariant culture and the current culture, which is shared state set
// through a static call.
struct Case {
  const char* locale;
  double value;
  const char* n0;
  const char* p2;
  const char* f3;
};

TEST(CultureTest, FormatsFollowTheCulture) {
  // N0 rounds halves away from zero: 12.5 gives 13 and -2.5 gives -3, where rounding to even would
  // give 12 and -2.
  const Case cases[] = {
      {"en_US", 10000000, "10,000,000", "1,000,000,000.00%", "10000000.000"},
      {"en_US", 0.9512, "1", "95.12%", "0.951"},
      {"en_US", 12.5, "13", "1,250.00%", "12.500"},
      {"en_US", -2.5, "-3", "-250.00%", "-2.500"},
      {"de_DE", 1234567.5, "1.234.568", "123.456.750,00\u00a0%", "1234567.500"},
      {"de_DE", 0.5, "1", "50,00\u00a0%", "0.500"},
      {"fr_FR", 2468, "2\u202f468", "246\u202f800,00\u00a0%", "2468.000"},
  };
  for (const auto& c : cases) {
    engine::Culture culture(c.locale);
    EXPECT_EQ(culture.N0(c.value), c.n0) << c.locale << " " << c.value;
    EXPECT_EQ(culture.P2(c.value), c.p2) << c.locale << " " << c.value;
    // F3 uses the culture's decimal separator.
    std::string f3 = c.f3;
    // The table writes f3 with a point. F3 does not group digits, so swapping that one character
    // is enough: 1234567.500 becomes 1234567,500.
    if (std::string(c.locale) != "en_US")
      for (auto& ch : f3)
        if (ch == '.') ch = ',';
    EXPECT_EQ(culture.F3(c.value), f3) << c.locale << " " << c.value;
  }
}

TEST(CultureTest, IntegerAndGeneralForms) {
  engine::Culture en("en_US"), de("de_DE");
  EXPECT_EQ(en.Int(1234567), "1234567");
  EXPECT_EQ(en.Int(-42), "-42");
  EXPECT_EQ(en.General(10.0), "10");
  EXPECT_EQ(en.General(2.5), "2.5");
  EXPECT_EQ(de.General(2.5), "2,5");
  EXPECT_EQ(en.General(0.0f), "0");
  // Large values must not switch to exponent form.
  EXPECT_EQ(en.General(10000000.0f), "10000000");
  EXPECT_EQ(en.General(0.1f), "0.1");
}

TEST(CultureTest, NotANumberAndInfinityHaveText) {
  engine::Culture en("en_US");
  EXPECT_EQ(en.P2(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_FALSE(en.P2(std::numeric_limits<double>::infinity()).empty());
}

TEST(CultureTest, InvariantNumbersNeverContainAComma) {
  const auto& inv = engine::Culture::Invariant();
  for (double v : {0.0, 0.9512, 1234567.891, 99999999.0}) {
    EXPECT_EQ(inv.P2(v).find(','), std::string::npos) << inv.P2(v);
    EXPECT_EQ(inv.F3(v).find(','), std::string::npos) << inv.F3(v);
    EXPECT_EQ(inv.Int(static_cast<long long>(v)).find(','), std::string::npos);
  }
  EXPECT_EQ(inv.F3(18000), "18000.000");
}

TEST(CultureTest, CurrentCanBeSet) {
  engine::Culture::SetCurrent("de_DE");
  EXPECT_EQ(engine::Culture::Current().N0(10000), "10.000");
  // The setting outlives the test, which leaves it at en_US.
  engine::Culture::SetCurrent("en_US");
  EXPECT_EQ(engine::Culture::Current().N0(10000), "10,000");
}

}  // namespace
