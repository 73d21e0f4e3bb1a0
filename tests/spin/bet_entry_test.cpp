// The bet field as the player types into it: a text is a bet, or nothing, or refused whole with
// the hint while the last bet it showed stays; the spin charges the bet on show.
#include <gtest/gtest.h>

#include "SpinScene.h"

namespace slots {
namespace {

using BetFieldTest = SpinScene;

const std::string kHint = "Bet must be a whole number from 1 to 85,899,345.";

TEST_F(BetFieldTest, WhatIsTypedIsTheBetChargedOrIsRefusedWithTheHint) {
  struct Case {
    const char* typed;  // the field's whole text after the keystroke or paste
    const char* shown;  // what the field then shows (it showed "40")
    bool refused;       // the hint is shown
    std::int32_t bet;   // the bet the next spin charges
  };
  const Case kCases[] = {
      {"250", "250", false, 250},
      {"", "", false, 10000},  // an empty field becomes the default bet when the spin starts
      {"85899345", "85899345", false, 85899345},
      {"1.5", "40", true, 40},
      {"5e3", "40", true, 40},
      {"-250", "40", true, 40},
      {"+250", "40", true, 40},
      {"abc", "40", true, 40},
      {"4 0", "40", true, 40},
      {"0", "40", true, 40},
      {"85899346", "40", true, 40},
      {"2147483648", "40", true, 40},
      {"\xEF\xBC\x91\xEF\xBC\x92", "12", false, 12},    // full-width
      {"\xD9\xA2\xD9\xA5\xD9\xA0", "250", false, 250},  // Arabic-Indic
      {"\xE0\xA5\xAB\xE0\xA5\xA6", "50", false, 50},    // Devanagari
      {"\xEF\xBC\x91.\xEF\xBC\x95", "40", true, 40},    // full-width 1.5
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    detail::ResetAccountForTests();
    engine::Debug::Clear();
    Config cfg;
    cfg.balance = 3e9f;
    cfg.bet = "40";
    Load(cfg);
    m_.input->contentType = engine::InputField::ContentType::IntegerNumber;  // as the machine scenes
    m_.input->characterLimit = 10;
    const std::string before = m_.betInfo->text;
    (void)m_.input->SetText(c.typed);
    EXPECT_EQ(m_.input->text(), c.shown);
    EXPECT_EQ(m_.betInfo->text, c.refused ? kHint : before);
    EXPECT_EQ(engine::Debug::Contains(kHint), c.refused);

    m_.rng->QueueGrid(kLose);
    Click();
    Step();
    ASSERT_TRUE(m_.spin->cyclePending()) << "the spin was charged";
    EXPECT_EQ(m_.spin->bet, c.bet);
    EXPECT_EQ(Stored().betsCount, static_cast<float>(c.bet) * 25.0f);
    EXPECT_EQ(m_.input->text(), c.shown[0] ? c.shown : "10000") << "the field shows the bet charged";
  }
}

}  // namespace
}  // namespace slots
