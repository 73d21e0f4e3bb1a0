// The controls' press handling, the real clock input is stamped with, and the decimal digits of
// every script.
#include "engine/UI.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace engine {
namespace {

// Every code point: a decimal digit exactly when ICU says it is one (general category Nd), with
// ICU's value.
TEST(DecimalDigits, AgreeWithIcuOnEveryCodePoint) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const bool nd = u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
    const int want = nd ? u_charDigitValue(c) : -1;
    ASSERT_EQ(DecimalDigitValue(static_cast<char32_t>(c)), want) << std::hex << "U+" << c;
  }
}

TEST(DecimalDigits, AsciiDigitsRewritesOnlyTheDigits) {
  const std::pair<const char*, const char*> kCases[] = {
      {"", ""},
      {"12 ab", "12 ab"},
      {"\xEF\xBC\x95\xEF\xBC\x90", "50"},                // full-width
      {"x\xE0\xB9\x93y", "x3y"},                         // Thai three between letters
      {"\xF0\x9D\x9F\x8E", "0"},                         // mathematical bold zero, four bytes
      {"\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},  // no digits: left as it was
      {"\xE0\xB9", "\xE0\xB9"},                          // cut short: left as it was
      {"\xC0\xB1\xE0\x80\xB2", "\xC0\xB1\xE0\x80\xB2"},  // overlong forms of 1 and 2: no digits
  };
  for (const auto& [in, out] : kCases) EXPECT_EQ(AsciiDigits(in), out) << in;
}

// What a button hears of a sequence of pointer events, each delivered at the next frame: a
// release acts (up, click) only after a press that was not taken away.
TEST(ButtonPress, ReleaseActsOnlyAfterAPressNotTakenAway) {
  enum Ev { Down, Up, Cancel };
  struct Case {
    const char* name;
    std::vector<Ev> events;
    std::vector<std::string> heard;
  };
  const Case kCases[] = {
      {"down up", {Down, Up}, {"down", "up", "click"}},
      {"up alone", {Up}, {}},
      {"down cancel up", {Down, Cancel, Up}, {"down", "cancel"}},
      {"cancel alone", {Cancel}, {}},
      {"down cancel down up", {Down, Cancel, Down, Up}, {"down", "cancel", "down", "up", "click"}},
      {"down up up", {Down, Up, Up}, {"down", "up", "click"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    std::vector<std::string> heard;
    GameObject* obj = nullptr;
    rt.RegisterScene("One", [&](Scene& s) {
      obj = &s.CreateObject("B");
      auto& b = obj->AddComponent<Button>();
      b.onPointerDown.push_back([&] { heard.push_back("down"); });
      b.onPointerUp.push_back([&] { heard.push_back("up"); });
      b.onClick.push_back([&] { heard.push_back("click"); });
      b.onPointerCancel.push_back([&] { heard.push_back("cancel"); });
    });
    ASSERT_TRUE(rt.LoadScene("One"));
    for (Ev e : c.events) {
      if (e == Down) rt.QueuePointerDown(*obj);
      if (e == Up) rt.QueuePointerUp(*obj);
      if (e == Cancel) rt.QueuePointerCancel(*obj);
      rt.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(heard, c.heard);
  }
}

// Input is stamped with the real clock when it is queued. Without a front-end's clock that is
// the frame steps added up, unsmoothed and unscaled; with one, the clock's own reading.
TEST(RealClock, StampsInputWhenItIsQueued) {
  Runtime rt;
  std::vector<double> at;
  GameObject* obj = nullptr;
  rt.RegisterScene("One", [&](Scene& s) {
    obj = &s.CreateObject("B");
    obj->AddComponent<Button>().onPointerDown.push_back([&] { at.push_back(Time::inputTime()); });
  });
  ASSERT_TRUE(rt.LoadScene("One"));
  rt.timeScale = 0.5f;  // game time runs slow; the real clock does not
  for (int i = 0; i < 3; ++i) rt.Step(0.25f);
  EXPECT_DOUBLE_EQ(rt.realtime(), 0.75);
  EXPECT_DOUBLE_EQ(rt.time(), 0.375);
  rt.QueuePointerDown(*obj);
  rt.Step(0.25f);
  double now = 10.0;
  rt.clock = [&now] { return now; };
  rt.QueuePointerDown(*obj);
  now = 12.5;  // the frame comes late
  rt.Step(0.25f);
  EXPECT_EQ(at, (std::vector<double>{0.75, 10.0}));
  EXPECT_DOUBLE_EQ(rt.realtime(), 12.5);
  EXPECT_DOUBLE_EQ(rt.inputTime(), 12.5) << "after delivery: the frame's own reading";
}

}  // namespace
}  // namespace engine
