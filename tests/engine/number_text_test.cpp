// The shortest-text helpers must write and read exactly what std::to_chars and std::from_chars
// do, including the printf-based form that builds without them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/NumberText.h"

namespace {

using engine::NumberForm;

// Checks the engine's number helpers against the standard library, with the expected results
// computed at run time and not written down. For writing, Std gives the text of std::to_chars,
// which both the portable form and the regular function must match for each listed value in both
// forms. For reading, std::from_chars decides whether a text is a number and what its value is,
// and the engine's parsers must agree on both.
std::string Std(double v, NumberForm form) {
  // Room for the longest fixed text: 5e-324 takes 326 characters and the largest double 309, so
  // the error code is not looked at.
  char buf[400];
  auto [end, ec] = form == NumberForm::Fixed
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, v);
  // std::to_chars writes no terminating zero, so the string is built from the two ends.
  return std::string(buf, end);
}
// Needs its own overload: 0.1f is 0.1 as a float, but widened to double its shortest text is
// 0.10000000149011612.
std::string Std(float v, NumberForm form) {
  char buf[400];
  auto [end, ec] = form == NumberForm::Fixed
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

// Includes both zeros, whose texts differ by the sign, and the smallest and largest positive
// doubles.
const std::vector<double> kDoubles{0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   0.1,
                                   2.5,
                                   10.0,
                                   1e20,
                                   1e21,
                                   1e-7,
                                   123456.75,
                                   0.3,
                                   1.0 / 3,
                                   2.0 / 3,
                                   1e15,
                                   1e16,
                                   123e-20,
                                   5e-324,
                                   1.7976931348623157e308,
                                   -0.000123,
                                   100.0,
                                   12.5,
                                   0.9,
                                   1e100,
                                   4.35,
                                   0.001};
const std::vector<float> kFloats{0.0f,   -0.0f, 0.1f,       2.5f,  1e7f, 10000000.0f, 3.4028235e38f,
                                 1e-45f, 0.3f,  16777216.f, 1e-5f, 0.9f, 123.456f,    -7.25f};

TEST(NumberTextTest, PortableFormWritesWhatToCharsWrites) {
  for (const NumberForm form : {NumberForm::Fixed, NumberForm::Shortest}) {
    for (double v : kDoubles) {
      SCOPED_TRACE(Std(v, NumberForm::Shortest));
      EXPECT_EQ(engine::detail::PortableShortestText(v, form), Std(v, form));
      EXPECT_EQ(engine::ShortestText(v, form), Std(v, form));
    }
    for (float v : kFloats) {
      SCOPED_TRACE(Std(v, NumberForm::Shortest));
      EXPECT_EQ(engine::detail::PortableShortestText(v, form), Std(v, form));
      EXPECT_EQ(engine::ShortestText(v, form), Std(v, form));
    }
  }
}

TEST(NumberTextTest, PortableReadingAgreesWithFromChars) {
  // std::from_chars takes no leading space or plus sign. It reads "0x10" as 0 and "1e" as 1 and
  // stops there, and it reports "1e999" as out of range.
  const std::vector<std::string> texts{"1",   "2.5", "-3",    "1e5", "0.125", ".5", "5.",
                                       "inf", "nan", "",      " 1",  "1 ",    "+1", "0x10",
                                       "1e",  "abc", "1.2.3", "--1", "1e999", "-0", "3.4028235e38"};
  for (const auto& t : texts) {
    SCOPED_TRACE("\"" + t + "\"");
    double expected = -42;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), expected);
    // A text counts as a number only if it is used up to its end, so "1 " and "1.2.3" are refused
    // though they start with one.
    const bool ok = ec == std::errc{} && p == t.data() + t.size();
    double got = -42;
    ASSERT_EQ(engine::detail::PortableParseNumber(t, got), ok);
    ASSERT_EQ(engine::ParseNumber(t, got), ok);
    // NaN is not equal to itself, so for "nan" only the acceptance is compared.
    if (ok && !std::isnan(expected)) {
      EXPECT_EQ(got, expected);
    }
    // Float is read separately because its range is smaller; "3.4028235e38" is its largest value
    // and must still be accepted.
    float fexpected = -42, fgot = -42;
    const auto [fp, fec] = std::from_chars(t.data(), t.data() + t.size(), fexpected);
    const bool fok = fec == std::errc{} && fp == t.data() + t.size();
    ASSERT_EQ(engine::detail::PortableParseNumber(t, fgot), fok);
    if (fok && !std::isnan(fexpected)) {
      EXPECT_EQ(fgot, fexpected);
    }
  }
}

}  // namespace
