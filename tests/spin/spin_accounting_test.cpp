// The spin controller's accounting: bets and refusals, paid and free spins, the shown and the
// stored account, win classes, the reward count-up and loads; and the free-spin rules.
#include <gtest/gtest.h>

#include "SpinScene.h"
#include "core/Round.h"

namespace slots {
namespace {

using SpinAccountingTest = SpinScene;

// The class follows the whole part of payout / stake: 3 or 4 gives 0, 5 to 9 gives 1, 10 and up
// gives 2, less than 3 gives -1. The cases sit on the edges: 2,499,999 / 250,000 is 9 and stays in
// class 1, and one chip more makes it 10 and class 2. A stake of 0 has to give -1 without
// dividing.
TEST(FreeSpinRules, WinClassByWholeMultipleOfTheStake) {
  struct Case {
    std::int32_t payout, stake;
    int cls;
  };
  for (const Case& c : {Case{750000, 250000, 0}, Case{2499999, 250000, 1}, Case{2500000, 250000, 2},
                        Case{500000, 250000, -1}, Case{0, 250000, -1}, Case{1249999, 250000, 0},
                        Case{1250000, 250000, 1}, Case{2147483647, 25, 2}, Case{100, 0, -1}})
    EXPECT_EQ(WinClass(c.payout, c.stake), c.cls) << c.payout << " / " << c.stake;
}

// Fewer than three scatters award nothing. On an ordinary machine 3, 4 and 5 give 7, 35 and 70,
// and a larger count such as 9 is paid as 5. A star machine gives a flat 15 from three scatters
// up, however many there are.
TEST(FreeSpinRules, AwardByScatterCount) {
  struct Case {
    std::int32_t scatters;
    bool star;
    std::int32_t award;
  };
  for (const Case& c :
       {Case{0, false, 0}, Case{2, false, 0}, Case{3, false, 7}, Case{4, false, 35}, Case{5, false, 70},
        Case{9, false, 70}, Case{2, true, 0}, Case{3, true, 15}, Case{4, true, 15}, Case{15, true, 15}})
    EXPECT_EQ(FreeSpinAward(c.scatters, c.star), c.award) << c.scatters << " star " << c.star;
}

// A grid has 16 entries, but entry 0 is no reel cell: the reels take entries 1 to 15, three each,
// so a grid full of 7s counts 15. The first code-0 case shows the same: its entry 0 is 0 too, yet
// only the one 0 on reel 1 and the two on reel 2 count, giving 3.
TEST(FreeSpinRules, ScatterCount) {
  struct Case {
    const char* what;
    Grid grid;
    std::int32_t icon, count;
  };
  const Case cases[] = {
      {"no scatter", kLose, 1, 0},
      {"three wilds on three reels", kThreeWilds, 1, 3},
      {"two scatters on one reel count two", {0, 7, 7, 17, 13, 19, 23, 2, 3, 5, 11, 13, 17, 19, 23, 2}, 7, 2},
      {"every cell", kAllSevens, 7, 15},
      {"code 0: only reels holding a 0", {0, 0, 7, 7, 0, 0, 11, 13, 17, 19, 23, 2, 3, 5, 7, 11}, 0, 3},
      {"code 0 on a grid without 0", kLose, 0, 0},
      {"a 0 cell does not hide a prime scatter on its reel",
       {0, 0, 19, 19, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7},
       19,
       2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountScatters(c.grid, c.icon), c.count) << c.what;
}

TEST_F(SpinAccountingTest, RefusedSpinsChangeNothing) {
  struct Case {
    const char* bet;
    std::int64_t balance;
    const char* label;
    // Kept apart from the label because the two texts differ for a short balance: the label says
    // "and get", the log says "to get".
    const char* logLine;
  };
  const std::string badBet = "Bet must be a whole number from 1 to 85,899,345.";
  // The first balance is one chip short of 10,000 x 25 = 250,000. The bet limit comes from the
  // stake having to fit 32 bits: 85,899,345 x 25 = 2,147,483,625 fits, while one more gives
  // 2,147,483,650, above 2,147,483,647. That case has 3,000,000,000 chips, so the balance cannot
  // be the reason for its refusal. The last two texts are too large for 32 and 64 bits, and must
  // be refused rather than wrap to a valid bet.
  const Case cases[] = {
      {"10000", 249999, "Not enough. Tap below and get free chips!",
       "Not enough. Tap below to get free chips!"},
      {"abc", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"0", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"-5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"--5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"-+5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"+-5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"++5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"+ 5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"5 5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"5-", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"12.5", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"   ", 10'000'000, badBet.c_str(), badBet.c_str()},
      {"85899346", 3'000'000'000, badBet.c_str(), badBet.c_str()},
      {"2147483648", 3'000'000'000, badBet.c_str(), badBet.c_str()},
      {"99999999999999999999", 3'000'000'000, badBet.c_str(), badBet.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bet);
    // The cases share one fixture, so the account and the log are cleared for each; otherwise a
    // hint logged by an earlier case would satisfy the log check of a later one.
    detail::ResetAccountForTests();
    engine::Debug::Clear();
    Config cfg;
    cfg.balance = c.balance;
    cfg.bet = c.bet;
    Load(cfg);
    Click();
    // 300 frames are about 5 s, longer than the 3.5 s a cycle's timer starts from, so a spin
    // wrongly begun would have settled and shown up in the counters below.
    Steps(300);
    EXPECT_FALSE(m_.spin->_timerON);
    EXPECT_EQ(m_.betInfo->text, c.label);
    EXPECT_TRUE(engine::Debug::Contains(c.logLine));
    EXPECT_EQ(m_.spin->_totalBalance, c.balance);
    EXPECT_EQ(m_.spin->_betsCount, 0);
    EXPECT_EQ(Stored().Balance(), c.balance);
    EXPECT_EQ(Stored().BetsCount(), 0);
    EXPECT_EQ(Stored().totalWon, 0.0f);
    EXPECT_EQ(m_.spin->_betTimes, 0);
    EXPECT_EQ(m_.spin->outCSV.size(), 0u);
    EXPECT_EQ(m_.sfxSpin->playCount(), 0);
    EXPECT_EQ(m_.sfxStop->playCount(), 0);
    EXPECT_FALSE(fs::exists(SaveLoad::SavePath()));
  }
}

// Spaces around the number, one leading plus and leading zeros are accepted, and the field keeps
// such a text as it was. Only the empty field is rewritten, to the default bet it is charged as.
TEST_F(SpinAccountingTest, AcceptedBetTexts) {
  struct Case {
    const char* text;
    std::int32_t bet;
    const char* fieldAfter;
  };
  for (const Case& c : {Case{"", 10000, "10000"}, Case{" +7 ", 7, " +7 "}, Case{"007", 7, "007"},
                        Case{"1", 1, "1"}, Case{"85899345", 85899345, "85899345"}}) {
    SCOPED_TRACE(c.text);
    detail::ResetAccountForTests();
    Config cfg;
    cfg.balance = 3'000'000'000;
    cfg.bet = c.text;
    Load(cfg);
    m_.rng->QueueGrid(kLose);
    Click();
    Step();
    EXPECT_EQ(m_.spin->bet, c.bet);
    EXPECT_EQ(m_.input->text(), c.fieldAfter);
    const std::int64_t stake = std::int64_t{c.bet} * 25;
    EXPECT_EQ(Stored().BetsCount(), stake);
    EXPECT_EQ(m_.spin->_betsCount, stake);
    EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  " + SpinBtn::CoinShow(stake));
  }
}

// The labels show the exact chips: through a float, a stake of 25,000,025 reads 25,000,024 and a
// balance of 274,999,975 reads 274,999,968.
TEST_F(SpinAccountingTest, LabelsShowTheExactChips) {
  struct Case {
    const char* bet;
    std::int64_t balance;
    const char* betInfo;
    const char* balanceAfter;
  };
  // All three stakes lie above 16,777,216, where a float no longer holds every whole number. In
  // the last case 671,089 x 25 = 16,777,225 must leave exactly 1 of 16,777,226 chips; as a float
  // the stake would become 16,777,224 and leave 2.
  for (const Case& c :
       {Case{"1000001", 300'000'000, "Total bets on 25-Line:  25,000,025", "Your Chips: 274,999,975"},
        Case{"85899345", 3'000'000'001, "Total bets on 25-Line:  2,147,483,625", "Your Chips: 852,516,376"},
        Case{"671089", 16'777'226, "Total bets on 25-Line:  16,777,225", "Your Chips: 1"}}) {
    SCOPED_TRACE(c.bet);
    detail::ResetAccountForTests();
    Config cfg;
    cfg.balance = c.balance;
    cfg.bet = c.bet;
    Load(cfg);
    m_.rng->QueueGrid(kLose);
    Click();
    Step();
    EXPECT_EQ(m_.betInfo->text, c.betInfo);
    EXPECT_EQ(m_.balance->text, c.balanceAfter);
    // The spin loses, so settling it must leave the balance label as the charge left it.
    RunUntilIdle();
    EXPECT_EQ(m_.balance->text, c.balanceAfter);
    ExpectShownMatchesStored();
  }
}

TEST_F(SpinAccountingTest, FreeSpinsChargeNothingAndAreLogged) {
  Load(Night());
  PlaySpin(kThreeWilds);
  EXPECT_EQ(m_.spin->numScatter, 3);
  EXPECT_EQ(m_.spin->times_FreeSpin, 7);
  EXPECT_EQ(m_.spin->_freespinCount, 7);
  ExpectShownMatchesStored();
  // Taken after the paid spin has settled, so any later difference comes from the free spin.
  const std::int64_t balance = Stored().Balance();
  const std::int64_t bets = Stored().BetsCount();

  // Stepped by hand instead of through PlaySpin, to see the account in the frame where the spin
  // starts, which is when a paid spin is charged.
  m_.rng->QueueGrid(kLose);
  Click();
  Step();
  // The label still names the stake the free spin is played at, though nothing is taken for it.
  EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  250,000");
  EXPECT_EQ(m_.spin->times_FreeSpin, 6);
  EXPECT_EQ(Stored().Balance(), balance);
  EXPECT_EQ(Stored().BetsCount(), bets);
  EXPECT_EQ(m_.spin->_totalBalance, balance);
  EXPECT_EQ(m_.spin->_betsCount, bets);
  RunUntilIdle();
  EXPECT_EQ(m_.spin->payout, 0);
  EXPECT_EQ(m_.spin->outCSV[0].freespinText(), "");
  // The row records the free spins left before the spin, so it says 7 while the counter already
  // stands at 6. Row 0 is the paid spin that won them and has no note.
  EXPECT_EQ(m_.spin->outCSV[1].freespinText(), "Free Spin:  7");
  EXPECT_EQ(m_.spin->times_FreeSpin, 6);
  EXPECT_EQ(m_.spin->_totalBalance, balance);

  // Scatters won during a free spin add to the spins left.
  PlaySpin(kThreeWilds);
  EXPECT_EQ(m_.spin->outCSV[2].freespinText(), "Free Spin:  6");
  // Of the 6 left, this spin uses one and then wins 7, making 12. The other counter adds up awards
  // and is not lowered by playing: 7 + 7 = 14.
  EXPECT_EQ(m_.spin->times_FreeSpin, 5 + 7);
  EXPECT_EQ(m_.spin->_freespinCount, 14);
}

TEST_F(SpinAccountingTest, FreeSpinsPlayWhateverTheBalance) {
  Load(Night());
  PlaySpin(kThreeWilds);
  ASSERT_EQ(m_.spin->times_FreeSpin, 7);
  // Too little left for one stake: the free spins still play, then the next paid one is refused.
  m_.spin->_totalBalance = 1000;
  // The shown and the stored balance are lowered together; changing just one would make them
  // disagree before any spin is played.
  Game::current().lv.balance = 1000.0f;
  const std::int64_t bets = Stored().BetsCount();
  for (int k = 7; k >= 1; --k) {
    SCOPED_TRACE(k);
    PlaySpin(kLose);
    EXPECT_EQ(m_.spin->times_FreeSpin, k - 1);
    EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  250,000");
  }
  // One paid spin and seven free ones. Row 7 of the log is therefore the last free spin, noted
  // with 1 left.
  EXPECT_EQ(m_.spin->_betTimes, 8);
  EXPECT_EQ(m_.spin->_totalBalance, 1000);
  EXPECT_EQ(Stored().Balance(), 1000);
  EXPECT_EQ(Stored().BetsCount(), bets);
  EXPECT_EQ(m_.spin->outCSV[7].freespinText(), "Free Spin:  1");

  // With no free spins left this press asks for a paid spin, and 1,000 chips do not cover 250,000.
  // The refusal must leave the spin count at 8.
  Click();
  Steps(3);
  EXPECT_FALSE(m_.spin->_timerON);
  EXPECT_EQ(m_.betInfo->text, "Not enough. Tap below and get free chips!");
  EXPECT_EQ(m_.spin->_betTimes, 8);
  EXPECT_EQ(Stored().balance, 1000.0f);
}

// On a scatter machine the same log column carries the free-spin text, which is empty for a paid
// spin, so the reward flag must not show there.
TEST_F(SpinAccountingTest, RewardedNoteOnlyInMachinesWithoutScatter) {
  for (bool scatter : {false, true}) {
    SCOPED_TRACE(scatter);
    detail::ResetAccountForTests();
    Config cfg = scatter ? Night() : Config{};
    Load(cfg);
    m_.payout->Rewarded = true;  // as a long-icon reward leaves it
    PlaySpin(kLose);
    EXPECT_EQ(m_.spin->outCSV[0].freespinText(), scatter ? "" : "Rewarded");
  }
}

// The controller plays each spin as the core's round: played beside it on a copy of the machine
// and its state, PlayRound gives every spin's payout, charge, award and pending free spins.
TEST_F(SpinAccountingTest, EverySpinIsTheCoresRound) {
  for (const bool star : {false, true}) {
    SCOPED_TRACE(star ? "star" : "scatter");
    Config cfg = Night();
    cfg.star = star;
    Load(cfg);
    const core::Machine machine = m_.payout->machine();
    // A copy, so that the rounds played here advance their own feature state and not the
    // controller's.
    core::FeatureState state = *m_.payout;
    // PlayRound carries this count from round to round: the first grid wins 7 free spins, or 15
    // with the star, so the five grids after it are played free in both passes.
    std::int32_t left = m_.spin->times_FreeSpin;
    for (const Grid& g : {kThreeWilds, kLose, kAllTwos, kThreeWilds, kThree19, kLose}) {
      const core::RoundOutcome want = core::PlayRound(g, machine, state, left, 10000);
      PlaySpin(g);
      const core::RoundOutcome& got = m_.spin->round();
      EXPECT_EQ(m_.spin->payout, want.payout);
      EXPECT_EQ(got.payout, want.payout);
      EXPECT_EQ(got.free, want.free);
      EXPECT_EQ(got.freeLeftBefore, want.freeLeftBefore);
      EXPECT_EQ(got.freeSpinsAwarded, want.freeSpinsAwarded);
      EXPECT_EQ(got.jackpot, want.jackpot);
      EXPECT_EQ(m_.spin->times_FreeSpin, left);
    }
  }
}

// The same three wilds award 7 on the machine without the star.
TEST_F(SpinAccountingTest, StarMachineAwardsFifteen) {
  Config cfg = Night();
  cfg.star = true;
  Load(cfg);
  PlaySpin(kThreeWilds);
  EXPECT_EQ(m_.spin->times_FreeSpin, 15);
}

TEST_F(SpinAccountingTest, WinClassesAreCounted) {
  Load();
  PlaySpin(kLose);
  EXPECT_EQ(m_.spin->_winCount, (std::array<std::int32_t, 3>{0, 0, 0}));
  PlaySpin(kAllSevens);
  const std::int64_t mp = m_.spin->payout / 250000;
  std::array<std::int32_t, 3> expected{0, 0, 0};
  // The class can be -1, which as an index would fall outside the array.
  if (WinClass(m_.spin->payout, 250000) >= 0)
    ++expected[static_cast<std::size_t>(WinClass(m_.spin->payout, 250000))];
  // A multiple of at least 10 means class 2, so the expected counts are {0, 0, 1} and the
  // comparison below cannot pass on an uncounted win.
  EXPECT_GE(mp, 10);
  EXPECT_EQ(m_.spin->_winCount, expected);
  // CountWin takes the multiple of the stake, not the class: 3 adds to class 0, 9 to class 1, and
  // 2 is too small to count, which turns {0, 0, 1} into {1, 1, 1}.
  m_.spin->CountWin(3);
  m_.spin->CountWin(9);
  m_.spin->CountWin(2);
  EXPECT_EQ(m_.spin->_winCount, (std::array<std::int32_t, 3>{1, 1, 1}));
}

TEST_F(SpinAccountingTest, RewardCountUpReachesTheStoredBalance) {
  struct Case {
    const char* what;
    std::int64_t start, reward;
  };
  // One percent of 50 is half a chip, so a step cut to whole chips would never move. Near
  // 300,000,000 neighbouring floats are 32 apart, so a count-up kept in a float could not even
  // hold the start of 300,000,001.
  for (const Case& c :
       {Case{"large gap", 10000000, 50000}, Case{"gap whose 1 % step is below a chip", 10000000, 50},
        Case{"gap a float cannot step over exactly", 300000001, 12345}}) {
    SCOPED_TRACE(c.what);
    detail::ResetAccountForTests();
    Config cfg;
    cfg.balance = c.start;
    Load(cfg);
    // The stored balance gets the reward at once; the flag then makes the shown balance climb to
    // it over the following frames.
    Game::current().lv.AddToBalance(c.reward);
    AdManager::IsRewarded = true;
    Step();
    EXPECT_GT(m_.spin->_totalBalance, c.start);
    int frames = 1;
    // The frame limit keeps a count-up that never arrives from hanging the test. On the way the
    // shown balance may trail the stored one but never pass it.
    while (AdManager::IsRewarded && frames < 500) {
      EXPECT_GE(Stored().Balance(), m_.spin->_totalBalance);
      Step();
      ++frames;
    }
    EXPECT_FALSE(AdManager::IsRewarded);
    // Steps of 1 % of the gap need a hundred frames; two more are allowed.
    EXPECT_LE(frames, 102);
    EXPECT_EQ(m_.spin->_totalBalance, c.start + c.reward);
    EXPECT_EQ(m_.spin->_totalBalance, Stored().Balance());
    EXPECT_EQ(m_.spin->_delta, 0.0f);
    EXPECT_EQ(m_.balance->text, "Your Chips: " + SpinBtn::CoinShow(m_.spin->_totalBalance));
  }
}

// The stored balance holds the payout from the frame the spin starts. A count-up that ran all the
// way to it during the cycle, followed by a settle that adds the payout, would show the win twice.
TEST_F(SpinAccountingTest, RewardDuringAWinningCycleShowsThePayoutOnce) {
  Load();
  m_.rng->QueueGrid(kAllSevens);
  Click();
  Step();
  Game::current().lv.AddToBalance(12345);
  AdManager::IsRewarded = true;
  RunUntilIdle();
  // Longer than the 102 frames a count-up may take, in case it is still running when the cycle
  // ends.
  Steps(120);
  EXPECT_FALSE(AdManager::IsRewarded);
  EXPECT_EQ(m_.spin->_totalBalance, Stored().Balance());
  EXPECT_EQ(Stored().Balance(), 10000000 - 250000 + m_.spin->payout + 12345);
}

TEST_F(SpinAccountingTest, ShownAndStoredAgreeAfterEverySettledSpinWhateverTheInput) {
  Load();
  // A seeded stream of presses and releases at random frames, with uneven frame times.
  engine::RandomSource script(77);
  const std::array<float, 5> deltas{kDt, 0.031f, 0.009f, 0.022f, 0.05f};
  bool down = false;
  std::int64_t expectedBalance = Stored().Balance();
  std::int64_t expectedBets = 0;
  std::int64_t expectedWon = 0;
  int settled = 0;
  for (int frame = 0; frame < 6000; ++frame) {
    // Toggles the button about once in 25 frames; the flag keeps presses and releases alternating,
    // so both taps and long holds occur.
    if (script.Below(25) == 0) {
      if (down)
        Release();
      else
        Press();
      down = !down;
    }
    if (script.Below(40) == 0) m_.rng->QueueGrid(script.Below(2) ? kAllSevens : kThree19);
    // Both counters are read before the step: a change in the first marks a spin that started in
    // it, a change in the second one that settled.
    const int spins = m_.sfxSpin->playCount();
    const int before = m_.spin->_betTimes;
    Step(deltas[script.Below(static_cast<std::uint32_t>(deltas.size()))]);
    if (m_.sfxSpin->playCount() != spins) {
      ASSERT_EQ(m_.sfxSpin->playCount(), spins + 1);
      // Stake and payout reach the stored account together, in the step that starts the spin. The
      // payout is read from the controller because not every grid is chosen by the test.
      expectedBalance = expectedBalance - 250000 + m_.spin->payout;
      expectedBets += 250000;
      expectedWon += m_.spin->payout;
      ASSERT_EQ(Stored().Balance(), expectedBalance) << "frame " << frame;
      ASSERT_EQ(Stored().BetsCount(), expectedBets);
    }
    if (m_.spin->_betTimes != before) {
      ASSERT_EQ(m_.spin->_betTimes, before + 1);
      ++settled;
      // Shown and stored totals are compared only in the step that settles a spin, since the shown
      // balance may lag while the reels turn.
      ASSERT_EQ(m_.spin->_totalBalance, Stored().Balance()) << "frame " << frame;
      ASSERT_EQ(m_.spin->_wonToday, Stored().TotalWon());
      ASSERT_EQ(m_.spin->_betsCount, Stored().BetsCount());
    }
    // Every accepted spin is settled once, at most one cycle behind.
    ASSERT_GE(m_.sfxSpin->playCount(), m_.spin->_betTimes);
    ASSERT_LE(m_.sfxSpin->playCount(), m_.spin->_betTimes + 1);
  }
  // Guards against a run in which hardly any spin settled and the checks above were never reached.
  EXPECT_GT(settled, 5);
  EXPECT_EQ(Stored().TotalWon(), expectedWon);
}

TEST_F(SpinAccountingTest, LoadRefreshesTheShownCounters) {
  Load();
  m_.progress->text = "Progress:  4";
  // The live account supplies the chips, winnings and bets, while the copy below supplies the
  // level. Their values differ, so each label shows which of the two it was filled from.
  Level& lv = Game::current().lv;
  lv.balance = 5000000.0f;
  lv.totalWon = 3000000.0f;
  lv.betsCount = 6000000.0f;
  // Static because a global pointer is set to it; the pointer is cleared at the end so that later
  // tests do not find this copy.
  static Game loadedCopy;
  loadedCopy.lv.lv_current = 3;
  loadedCopy.lv.exp_percent = 1.7f;
  SaveLoad::savedGames = &loadedCopy;
  SaveLoad::loaded = true;
  Step();
  EXPECT_FALSE(SaveLoad::loaded);
  EXPECT_EQ(m_.balance->text, "Your Chips: 5,000,000");
  EXPECT_EQ(m_.wontoday->text, "Won Total: 3,000,000");
  // 3,000,000 won of 6,000,000 bet.
  EXPECT_EQ(m_.rtp->text, "RTP:  50.00%");
  EXPECT_EQ(m_.level->text, "3");
  // The ring follows the account's total won (3,000,000 of the 10,000,000 to level 1), not the
  // stored fraction a load leaves as it was.
  EXPECT_FLOAT_EQ(m_.bar->percent, 30.0f);
  // A load leaves the progress label alone, so the text set at the start must survive.
  EXPECT_EQ(m_.progress->text, "Progress:  4");
  ExpectShownMatchesStored();
  SaveLoad::savedGames = nullptr;
}

// An account that has bet nothing yet (a new player, or one who only watched videos) shows a
// return of 0 in the form a spin leaves, never the text of 0 / 0 or of x / 0.
TEST_F(SpinAccountingTest, LoadedAccountWithoutBetsShowsAReturnOfZero) {
  // With nothing bet, 0 won would divide as 0 / 0 and 5,000 won as 5,000 / 0, which floats turn
  // into not-a-number and infinity; both must read as zero.
  for (const float won : {0.0f, 5000.0f}) {
    SCOPED_TRACE(won);
    Load();
    Level& lv = Game::current().lv;
    lv.UpdateFromLoad(0, 0, 2500000.0f, won, 0.0f);
    static Game loadedCopy;
    loadedCopy.lv = lv;
    SaveLoad::savedGames = &loadedCopy;
    SaveLoad::loaded = true;
    Step();
    EXPECT_EQ(m_.rtp->text, "RTP:  0.00%");
    SaveLoad::savedGames = nullptr;
  }
}

}  // namespace
}  // namespace slots
