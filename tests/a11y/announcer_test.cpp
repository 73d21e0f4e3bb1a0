// What a screen reader is told: the texts of each event, and the queue a front-end drains.
#include "a11y/Announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Culture.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "spin/SettledSpin.h"

namespace slots::a11y {
namespace {

// The bet is fixed at 10,000, and lines holds indices to mark as won, so {1, 20} sets two flags.
// Fields not set here keep their defaults, which is why free spins and jackpots are filled in by
// the caller.
SettledSpin Spin(std::int64_t payout, std::vector<int> lines, std::int64_t balance) {
  SettledSpin s;
  s.bet = 10000;
  s.payout = payout;
  for (int l : lines) s.lines[static_cast<std::size_t>(l)] = true;
  s.balance = balance;
  return s;
}

TEST(AnnouncerText, EachSpinIsSaidAsItsResultAndTheBalance) {
  // The expected texts group digits with commas, so en_US must be current before c is taken.
  engine::Culture::SetCurrent("en_US");
  const auto& c = engine::Culture::Current();
  SettledSpin free = Spin(0, {}, 9'750'000);
  free.freeSpin = 3;
  free.freeSpins = 7;
  SettledSpin freeWin = Spin(40'000, {4}, 9'790'000);
  freeWin.freeSpin = 7;
  freeWin.freeSpins = 7;
  SettledSpin jackpot = Spin(5'000'000, {0, 1, 2}, 14'750'000);
  jackpot.jackpot = "Mega";
  const struct {
    const char* event;
    SettledSpin spin;
    // The text counts the marked lines and does not name them: {24} reads "on 1 line". With none
    // marked, a payout of 75,000 reads just "won 75,000".
    const char* text;
  } kCases[] = {
      {"a win on two lines", Spin(20'000, {1, 20}, 9'770'000),
       "won 20,000 on 2 lines. Your Chips: 9,770,000"},
      {"a win on one line", Spin(500, {24}, 9'750'500), "won 500 on 1 line. Your Chips: 9,750,500"},
      {"a win on no line (a quest award)", Spin(75'000, {}, 9'825'000), "won 75,000. Your Chips: 9,825,000"},
      {"a loss", Spin(0, {}, 9'750'000), "no win. Your Chips: 9,750,000"},
      {"a free spin that lost", free, "free spin 3 of 7. no win. Your Chips: 9,750,000"},
      {"the last free spin, won", freeWin, "free spin 7 of 7. won 40,000 on 1 line. Your Chips: 9,790,000"},
      {"a jackpot", jackpot, "won 5,000,000 on 3 lines. Mega jackpot. Your Chips: 14,750,000"},
  };
  for (const auto& k : kCases) EXPECT_EQ(SpinText(k.spin, c), k.text) << k.event;
}

TEST(AnnouncerText, RefusalsRewardsAndAwards) {
  EXPECT_EQ(RefusalText("Not enough. Tap below and get free chips!"),
            "Spin refused: Not enough. Tap below and get free chips!");
  // The trailing space must go, while the full stop before it stays.
  EXPECT_EQ(RefusalText("Bet must be a whole number from 1 to 85,899,345. "),
            "Spin refused: Bet must be a whole number from 1 to 85,899,345.");
  // With or without its "Reward:" prefix and padding, the amount must give the same sentence.
  EXPECT_EQ(RewardText("Reward:  20,000"), "Reward credited: 20,000 chips");
  EXPECT_EQ(RewardText("20,000"), "Reward credited: 20,000 chips");
  EXPECT_EQ(FreeSpinsWonText(7), "7 free spins won");
  EXPECT_EQ(FreeSpinsWonText(1), "1 free spin won");
}

TEST(AnnouncerText, ControlsAreSaidByTheirAccessibleName) {
  engine::Scene s("Names");
  auto& button = s.CreateObject("Paytable").AddComponent<engine::Button>();
  button.label = "Pay table";
  auto& field = s.CreateObject("Bet").AddComponent<engine::InputField>();
  field.label = "Bet per line";
  field.SetText("10000");
  // This button gets no label, so its object's name is expected as the spoken name below.
  s.CreateObject("Unnamed").AddComponent<engine::Button>();
  EXPECT_EQ(SpokenName(button.gameObject()), "Pay table");
  EXPECT_EQ(SpokenName(field.gameObject()), "Bet per line, 10000");
  // An emptied field must say so in a word, or the listener would hear only the label.
  field.SetText("");
  EXPECT_EQ(SpokenName(field.gameObject()), "Bet per line, empty");
  EXPECT_EQ(SpokenName(*s.Find("Unnamed")), "Unnamed");
}

TEST(AnnouncerQueue, TakesWhatWasSaidInOrderAndKeepsOnlyTheLastFewUntaken) {
  // The queue is reached through static calls and outlives a single test, so leftovers are cleared
  // first.
  Announcer::Clear();
  Announcer::Say("one");
  // An empty text must leave no entry: Take below returns only the other two.
  Announcer::Say("");
  Announcer::Say("two");
  EXPECT_EQ(Announcer::Take(), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(Announcer::Take().empty());
  // Says 0 to kKept + 4, five more than are kept, so 0 to 4 drop out and "5" becomes the oldest.
  for (std::size_t i = 0; i < Announcer::kKept + 5; ++i) Announcer::Say(std::to_string(i));
  const auto kept = Announcer::Take();
  // An ASSERT, because front and back are undefined on an empty vector.
  ASSERT_EQ(kept.size(), Announcer::kKept);
  EXPECT_EQ(kept.front(), "5");
  EXPECT_EQ(kept.back(), std::to_string(Announcer::kKept + 4));
}

}  // namespace
}  // namespace slots::a11y
