// The account record, the save file (atomic writes, damaged files, failed writes) and the
// binary object format codec.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "account/AccountFolder.h"
#include "account/AccountSide.h"
#include "account/BackBtn.h"
#include "account/Game.h"
#include "account/Level.h"
#include "account/Nrbf.h"
#include "account/SaveLoad.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using slots::Game;
using slots::Level;
using slots::SaveLoad;
using slots::detail::StoredLevel;
using Bytes = std::vector<std::uint8_t>;

namespace {

const std::string kFixtureLibrary = "SlotsSaveFixture, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
fs::path Fixture(const std::string& name) { return fs::path(SLOTS_FIXTURES_DIR) / "save" / name; }

// Reads a save fixture (each is 726 bytes, see tests/fixtures/save/README.md). A missing or
// other-sized file fails the caller's ASSERT, so no test goes on to patch an empty buffer.
constexpr std::size_t kFixtureSize = 726;
::testing::AssertionResult ReadFixture(const std::string& name, Bytes& out) {
  const fs::path p = Fixture(name);
  std::error_code ec;
  if (!fs::is_regular_file(p, ec))
    return ::testing::AssertionFailure() << "the save fixture " << p << " is missing";
  out = ReadBytes(p);
  if (out.size() != kFixtureSize)
    return ::testing::AssertionFailure()
           << "the save fixture " << p << " holds " << out.size() << " bytes, not " << kFixtureSize;
  return ::testing::AssertionSuccess();
}

StoredLevel Stored(std::int32_t lv, std::int32_t exp, float balance, float won, float bets, float percent) {
  StoredLevel s = slots::detail::ToStored(Level());
  s.lv_current = lv;
  s.exp_current = exp;
  s.balance = balance;
  s.totalWon = won;
  s.betsCount = bets;
  s.exp_percent = percent;
  return s;
}

// Each test runs in its own data folder with a fresh process-wide account.
class AccountTest : public slots::testing::AccountFolderTest {
 protected:
  AccountTest() : AccountFolderTest("account") {}
  [[nodiscard]] fs::path SaveFile() const { return dir_ / "savedGame.gd"; }
  [[nodiscard]] std::vector<fs::path> DamagedFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("savedGame.gd.damaged-", 0) == 0) out.push_back(e.path());
    return out;
  }
  // Temporary files of writes, left in the data folder.
  [[nodiscard]] std::vector<fs::path> TemporaryFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path());
    return out;
  }
  [[nodiscard]] StoredLevel FileRecord() const {
    const auto r = slots::detail::DecodeSave(ReadBytes(SaveFile()));
    EXPECT_TRUE(r.level) << r.error;
    return r.level.value_or(StoredLevel{});
  }
  [[nodiscard]] bool LogMentions(const std::string& part) const {
    const auto& lines = engine::Debug::Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != l.npos; });
  }
};

// ---------------------------------------------------------------- the record

TEST_F(AccountTest, NewRecordStartsAtZeroWithTheLevelTables) {
  const Level& lv = Game::current().lv;
  EXPECT_EQ(lv.lv_current, 0);
  EXPECT_EQ(lv.exp_current, 0);
  EXPECT_EQ(lv.balance, 0.0f);
  EXPECT_EQ(lv.totalWon, 0.0f);
  EXPECT_EQ(lv.betsCount, 0.0f);
  EXPECT_EQ(lv.exp_percent, 0.0f);
  EXPECT_EQ(lv.Mul(), 10000000.0f);
  for (std::int32_t k = 0; k < Level::kTableSize; ++k) {
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(lv.ExpLimit()[i], k * (k + 1) / 2) << k;
    EXPECT_EQ(lv.TotalWonLimit()[i], 10000000.0f * static_cast<float>(k * (k + 1) / 2)) << k;
  }
  EXPECT_EQ(lv.TotalWonLimit()[50], 12750000128.0f);
  EXPECT_EQ(static_cast<double>(lv.TotalWonLimit()[50]), 12750000128.0);
}

TEST_F(AccountTest, CurrentIsOneGameUntilReset) {
  Game& g = Game::current();
  g.lv.balance = 5;
  EXPECT_EQ(&Game::current(), &g);
  EXPECT_EQ(Game::current().lv.balance, 5.0f);
  slots::detail::ResetAccountForTests();
  EXPECT_EQ(Game::current().lv.balance, 0.0f);
}

TEST_F(AccountTest, StakeAloneAndZeroPayoutWriteNothing) {
  Level& lv = Game::current().lv;
  lv.balance = 1000000;
  lv.BalanceUpdate(250000, 0);
  EXPECT_EQ(lv.balance, 750000.0f);
  EXPECT_EQ(lv.betsCount, 250000.0f);
  EXPECT_EQ(lv.totalWon, 0.0f);
  lv.BalanceUpdate(0, 0);
  lv.BalanceUpdate(0, -5);
  EXPECT_EQ(lv.balance, 750000.0f);
  EXPECT_EQ(lv.betsCount, 250000.0f);
  EXPECT_EQ(lv.exp_percent, 0.0f);
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_EQ(SaveLoad::savedGames, nullptr);
}

struct CreditCase {
  const char* name;
  std::vector<std::int32_t> payouts;  // credited one after another from a new record
  std::int32_t lv, exp;
  float percent;
};

class CreditTest : public AccountTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditTest, PayoutsRaiseLevelAndProgressAndSave) {
  const CreditCase& c = GetParam();
  Level& lv = Game::current().lv;
  float won = 0;
  for (std::int32_t p : c.payouts) {
    lv.BalanceUpdate(0, p);
    won += static_cast<float>(p);
  }
  EXPECT_EQ(lv.lv_current, c.lv);
  EXPECT_EQ(lv.exp_current, c.exp);
  EXPECT_FLOAT_EQ(lv.exp_percent, c.percent);
  EXPECT_EQ(lv.totalWon, won);
  EXPECT_EQ(lv.balance, won);
  // Every credited payout writes the file, holding the record as it is in memory.
  ASSERT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(FileRecord(), slots::detail::ToStored(lv));
  EXPECT_EQ(SaveLoad::savedGames, &Game::current());
}

INSTANTIATE_TEST_SUITE_P(Credits, CreditTest,
                         ::testing::Values(CreditCase{"one_chip", {1}, 0, 0, 1e-7f},
                                           CreditCase{"half_way_to_level_1", {5000000}, 0, 0, 0.5f},
                                           CreditCase{"exactly_level_1", {10000000}, 1, 1, 0.0f},
                                           CreditCase{"exactly_level_2", {30000000}, 2, 3, 0.0f},
                                           CreditCase{
                                               "level_1_then_level_2", {10000000, 20000000}, 2, 3, 0.0f},
                                           CreditCase{"three_levels_at_once", {60000000}, 3, 6, 0.0f},
                                           CreditCase{"a_quarter_into_level_3", {70000000}, 3, 6, 0.25f},
                                           CreditCase{"just_short_of_level_1", {9999999}, 0, 0, 0.9999999f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Stakes and payouts are added up as whole chips: a float would give 299,750,016 for the first
// step and drift further; the save's floats are float(exact) and the side file holds the exact.
TEST_F(AccountTest, ChipsAreAddedUpExactlyAndTheSaveGetsTheirFloats) {
  struct Step {
    std::int32_t stake;
    std::int64_t payout;
    std::int64_t balance, won, bets;  // after it
  };
  const Step steps[] = {
      {250000, 0, 299750000, 0, 250000},
      {250000, 1, 299500001, 1, 500000},
      {25000025, 1000001, 275499977, 1000002, 25500025},
      {0, 3000000000, 3275499977, 3001000002, 25500025},  // a payout past 2^31
      {2147483625, 17, 1128016369, 3001000019, 2172983650},
  };
  Level& lv = Game::current().lv;
  lv.SetChips(300000000, 0, 0);
  for (const Step& st : steps) {
    SCOPED_TRACE(st.balance);
    lv.BalanceUpdate(st.stake, st.payout, /*save=*/false);
    EXPECT_EQ(lv.Balance(), st.balance);
    EXPECT_EQ(lv.TotalWon(), st.won);
    EXPECT_EQ(lv.BetsCount(), st.bets);
    ASSERT_TRUE(SaveLoad::Save());
    const StoredLevel file = FileRecord();
    EXPECT_EQ(file.balance, static_cast<float>(st.balance));
    EXPECT_EQ(file.totalWon, static_cast<float>(st.won));
    EXPECT_EQ(file.betsCount, static_cast<float>(st.bets));
    std::string error;
    const auto side = slots::DecodeSide(ReadBytes(dir_ / "savedGame.side"), error);
    ASSERT_TRUE(side) << error;
    EXPECT_EQ(side->account.balance, st.balance);
    EXPECT_EQ(side->account.totalWon, st.won);
    EXPECT_EQ(side->account.bets, st.bets);
  }
  // A new run reads the exact amounts back: the save agrees with the side file.
  slots::detail::ResetAccountForTests();
  SaveLoad::Load();
  EXPECT_EQ(Game::current().lv.Balance(), steps[4].balance);
  EXPECT_EQ(Game::current().lv.TotalWon(), steps[4].won);
  EXPECT_EQ(Game::current().lv.BetsCount(), steps[4].bets);
}

// Levels are reached by the exact total won against the table's thresholds (total - threshold
// >= 0): one chip short stays below, where the total as a float would already reach it.
TEST_F(AccountTest, ThresholdsCompareTheExactTotal) {
  struct Case {
    std::int64_t won;
    std::int32_t lv, exp;
  };
  for (const Case& c : {Case{29999999, 1, 1}, Case{30000000, 2, 3}, Case{59999999, 2, 3},
                        Case{60000000, 3, 6}, Case{12750000127, 49, 1225}, Case{12750000128, 50, 1275}}) {
    SCOPED_TRACE(c.won);
    slots::detail::ResetAccountForTests();
    Level& lv = Game::current().lv;
    lv.BalanceUpdate(0, c.won, /*save=*/false);
    EXPECT_EQ(lv.lv_current, c.lv);
    EXPECT_EQ(lv.exp_current, c.exp);
    EXPECT_EQ(lv.TotalWon(), c.won);
    EXPECT_LE(lv.exp_percent, 1.0f);
  }
}

// A float written straight into the record (an older caller, a test) stands for its whole chips;
// the exact amounts are the record's own only while its floats agree with them.
TEST_F(AccountTest, AFloatWrittenDirectlyGivesItsWholeChips) {
  Level& lv = Game::current().lv;
  lv.SetChips(300000001, 16777217, 5);
  EXPECT_EQ(lv.Balance(), 300000001);
  EXPECT_EQ(lv.balance, 300000000.0f);
  lv.balance = 1000.0f;
  lv.totalWon = 2.5f;
  EXPECT_EQ(lv.Balance(), 1000);
  EXPECT_EQ(lv.TotalWon(), 3);
  EXPECT_EQ(lv.BetsCount(), 5);
  lv.AddToBalance(300000000);
  EXPECT_EQ(lv.Balance(), 300001000);
}

TEST_F(AccountTest, ChargeAndCreditInOneCallBothCount) {
  Level& lv = Game::current().lv;
  lv.balance = 1000;
  lv.BalanceUpdate(250, 100);
  EXPECT_EQ(lv.balance, 850.0f);
  EXPECT_EQ(lv.betsCount, 250.0f);
  EXPECT_EQ(lv.totalWon, 100.0f);
  EXPECT_EQ(FileRecord().balance, 850.0f);
}

TEST_F(AccountTest, TopLevelStaysAtFiftyShowsFullAndKeepsWorking) {
  Level& lv = Game::current().lv;
  const float top = lv.TotalWonLimit()[50];
  lv.ChipsUpdate(std::nextafter(top, 0.0f), 0);
  EXPECT_EQ(lv.lv_current, 49);
  EXPECT_EQ(lv.exp_current, 1225);
  EXPECT_LT(lv.exp_percent, 1.0f);

  lv.ChipsUpdate(top, 0);
  EXPECT_EQ(lv.lv_current, 50);
  EXPECT_EQ(lv.exp_current, 1275);
  EXPECT_EQ(lv.exp_percent, 1.0f);

  // Crediting, charging and saving go on; the level, experience and bar stay where they are.
  lv.balance = 1000;
  lv.BalanceUpdate(100, 5000);
  EXPECT_EQ(lv.lv_current, 50);
  EXPECT_EQ(lv.exp_current, 1275);
  EXPECT_EQ(lv.exp_percent, 1.0f);
  EXPECT_EQ(lv.balance, 5900.0f);
  EXPECT_EQ(lv.betsCount, 100.0f);
  EXPECT_EQ(lv.totalWon, top + 5000.0f);
  EXPECT_EQ(FileRecord(), slots::detail::ToStored(lv));

  lv.ExpUp(std::numeric_limits<float>::infinity());
  lv.LevelUp();
  EXPECT_EQ(lv.lv_current, 50);
  EXPECT_EQ(lv.exp_current, 1275);
}

TEST_F(AccountTest, AnEndlessTotalClimbsToTheTopAndStops) {
  Level& lv = Game::current().lv;
  lv.ExpUp(std::numeric_limits<float>::infinity());
  EXPECT_EQ(lv.lv_current, 50);
  EXPECT_EQ(lv.exp_current, 1275);
}

// Accounts the save check accepts, edited or not: wins credited to them keep them accepted,
// so every later save is written.
struct EditedCase {
  const char* name;
  std::int32_t lv, exp;
  float won;
  std::vector<std::int32_t> payouts;
  std::int32_t lvAfter, expAfter;
};

class EditedAccountTest : public AccountTest, public ::testing::WithParamInterface<EditedCase> {};

TEST_P(EditedAccountTest, WinsKeepEveryLaterSaveWritten) {
  const EditedCase& c = GetParam();
  const StoredLevel start = Stored(c.lv, c.exp, 100000000, c.won, 0, 0);
  ASSERT_FALSE(slots::detail::ValidateStored(start)) << "the tool writes this account";
  WriteBytes(SaveFile(), slots::detail::EncodeSave(start));
  SaveLoad::Load();
  ASSERT_TRUE(SaveLoad::loaded);
  Level& lv = Game::current().lv;
  for (std::int32_t p : c.payouts) {
    lv.BalanceUpdate(0, p);
    EXPECT_FALSE(LogMentions("was not saved")) << "after a payout of " << p;
    EXPECT_EQ(FileRecord(), slots::detail::ToStored(lv));
  }
  EXPECT_EQ(lv.lv_current, c.lvAfter);
  EXPECT_EQ(lv.exp_current, c.expAfter);
  EXPECT_TRUE(SaveLoad::Save());
}

INSTANTIATE_TEST_SUITE_P(
    Edited, EditedAccountTest,
    ::testing::Values(
        // Experience at the top, level 0: the level still follows the total won.
        EditedCase{"top_experience_at_level_0", 0, 1275, 9999999, {1, 1, 20000000}, 2, 1275},
        EditedCase{"top_experience_at_level_49", 49, 1275, 1.22e10f, {500000000, 500000000}, 50, 1275},
        // Experience one short of the top climbs to it and stops.
        EditedCase{"one_short_of_the_top", 10, 1274, 1.0e8f, {2000000000, 2000000000}, 28, 1275},
        EditedCase{"no_experience_at_level_50", 50, 0, 0, {1000}, 50, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Tables no game file holds (thresholds without a gap, experience entries out of reach): the
// climb still ends and the fraction stays a number.
TEST_F(AccountTest, TablesThatAllowNoStepEndTheClimb) {
  Level& lv = Game::current().lv;
  std::array<std::int32_t, 51> unreachable{};
  unreachable.fill(5000);
  unreachable.back() = 100;  // experience stops at 100, short of every next level
  std::array<float, 51> flat{};
  flat.fill(5.0f);
  slots::detail::LevelRestore::SetTables(lv, unreachable, flat, lv.Mul());
  lv.lv_current = 3;
  lv.ChipsUpdate(1e30f, 0);
  EXPECT_EQ(lv.lv_current, 3);
  EXPECT_EQ(lv.exp_current, 100);
  EXPECT_EQ(lv.exp_percent, 1.0f);
  EXPECT_EQ(lv.Progress(), 1.0f);
  EXPECT_TRUE(LogMentions("not the game's level table")) << "such a record is not written";
}

struct ProgressCase {
  const char* name;
  std::int32_t lv;
  float won;
  float progress;
};

class ProgressTest : public AccountTest, public ::testing::WithParamInterface<ProgressCase> {};

// The progress comes from the account, whatever the stored fraction says.
TEST_P(ProgressTest, ComesFromTheTotalWon) {
  const ProgressCase& c = GetParam();
  Level& lv = Game::current().lv;
  lv.UpdateFromLoad(c.lv, 0, 0, c.won, 0);
  lv.exp_percent = 0.0f;
  EXPECT_FLOAT_EQ(lv.Progress(), c.progress);
  EXPECT_EQ(lv.exp_percent, 0.0f) << "the stored fraction is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressTest,
                         ::testing::Values(ProgressCase{"new_player", 0, 0, 0.0f},
                                           ProgressCase{"half_way_to_level_1", 0, 5000000, 0.5f},
                                           ProgressCase{"a_quarter_into_level_3", 3, 70000000, 0.25f},
                                           ProgressCase{"top_level", 50, 1.3e10f, 1.0f},
                                           // An edited account whose total is behind or past its level.
                                           ProgressCase{"behind_its_level", 3, 0, 0.0f},
                                           ProgressCase{"past_its_level", 0, 5e8f, 1.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AccountTest, UpdateFromLoadTakesFiveValuesAndLeavesThePercent) {
  Level& lv = Game::current().lv;
  lv.exp_percent = 0.75f;
  lv.UpdateFromLoad(3, 6, 1234567, 60000000, 70000000);
  EXPECT_EQ(lv.lv_current, 3);
  EXPECT_EQ(lv.exp_current, 6);
  EXPECT_EQ(lv.balance, 1234567.0f);
  EXPECT_EQ(lv.totalWon, 60000000.0f);
  EXPECT_EQ(lv.betsCount, 70000000.0f);
  EXPECT_EQ(lv.exp_percent, 0.75f);
  EXPECT_FALSE(fs::exists(SaveFile()));
}

// ---------------------------------------------------------------- save and load

TEST_F(AccountTest, LoadWithoutFileGivesNewPlayerChips) {
  Level& lv = Game::current().lv;
  lv.totalWon = 42;
  SaveLoad::Load();
  EXPECT_EQ(lv.balance, 10000000.0f);
  EXPECT_EQ(lv.totalWon, 42.0f);
  EXPECT_FALSE(SaveLoad::loaded);
  EXPECT_EQ(SaveLoad::savedGames, nullptr);
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(AccountTest, SaveThenLoadReturnsTheFiveValues) {
  Level& lv = Game::current().lv;
  lv.UpdateFromLoad(7, 28, -250.5f, 290000000, 12345678);
  lv.exp_percent = 0.3f;
  ASSERT_TRUE(SaveLoad::Save());
  EXPECT_EQ(SaveLoad::savedGames, &Game::current());
  const Bytes first = ReadBytes(SaveFile());
  EXPECT_EQ(first, slots::detail::EncodeSave(slots::detail::ToStored(lv)));
  // Load into the same run, then save: the same bytes.
  SaveLoad::Load();
  ASSERT_TRUE(SaveLoad::Save());
  EXPECT_EQ(ReadBytes(SaveFile()), first);

  slots::detail::ResetAccountForTests();
  Level& fresh = Game::current().lv;
  fresh.exp_percent = 0.9f;
  SaveLoad::Load();
  EXPECT_TRUE(SaveLoad::loaded);
  ASSERT_NE(SaveLoad::savedGames, nullptr);
  EXPECT_NE(SaveLoad::savedGames, &Game::current());
  EXPECT_EQ(fresh.lv_current, 7);
  EXPECT_EQ(fresh.exp_current, 28);
  EXPECT_EQ(fresh.balance, -250.5f);
  EXPECT_EQ(fresh.totalWon, 290000000.0f);
  EXPECT_EQ(fresh.betsCount, 12345678.0f);
  EXPECT_EQ(fresh.exp_percent, 0.9f);
  EXPECT_EQ(SaveLoad::savedGames->lv.exp_percent, 0.3f);

  // A save writes the current record, whose progress fraction is its own until the next credit.
  ASSERT_TRUE(SaveLoad::Save());
  StoredLevel expected = slots::detail::DecodeSave(first).level.value();
  expected.exp_percent = 0.9f;
  EXPECT_EQ(FileRecord(), expected);
}

TEST_F(AccountTest, LoadingTheLevel3FixtureSetsFiveValuesAndRaisesLoaded) {
  Bytes fixture;
  ASSERT_TRUE(ReadFixture("level3.gd", fixture));
  WriteBytes(SaveFile(), fixture);
  Level& lv = Game::current().lv;
  lv.exp_percent = 0.6f;
  SaveLoad::Load();
  EXPECT_TRUE(SaveLoad::loaded);
  EXPECT_EQ(lv.lv_current, 3);
  EXPECT_EQ(lv.exp_current, 6);
  EXPECT_EQ(lv.balance, 1234567.0f);
  EXPECT_EQ(lv.totalWon, 60000000.0f);
  EXPECT_EQ(lv.betsCount, 70000000.0f);
  EXPECT_EQ(lv.exp_percent, 0.6f);
  ASSERT_NE(SaveLoad::savedGames, nullptr);
  EXPECT_EQ(SaveLoad::savedGames->lv.exp_percent, 0.25f);
  EXPECT_EQ(SaveLoad::savedGames->lv.lv_current, 3);
  // A second load reuses the same copy, so a kept pointer never dangles.
  Game* copy = SaveLoad::savedGames;
  SaveLoad::Load();
  EXPECT_EQ(SaveLoad::savedGames, copy);
}

TEST_F(AccountTest, BackButtonWritesTheFileWithoutAWin) {
  Game::current().lv.BalanceUpdate(250, 0);
  slots::BackBtn back;
  back.ExitAndSave();
  ASSERT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(FileRecord().betsCount, 250.0f);
}

struct Damage {
  const char* name;
  std::function<Bytes(Bytes)> apply;
};

class DamagedFileTest : public AccountTest, public ::testing::WithParamInterface<Damage> {};

// A fresh run meeting a damaged file: the file is kept aside, logged, and the player gets a new
// player's chips to go on with.
TEST_P(DamagedFileTest, FreshRunKeepsTheFileAsideAndStartsAsNewPlayer) {
  Bytes fixture;
  ASSERT_TRUE(ReadFixture("level3.gd", fixture));
  const Bytes damaged = GetParam().apply(fixture);
  WriteBytes(SaveFile(), damaged);
  Level& lv = Game::current().lv;
  SaveLoad::Load();
  EXPECT_FALSE(SaveLoad::loaded);
  EXPECT_EQ(SaveLoad::savedGames, nullptr);
  EXPECT_EQ(lv.balance, 10000000.0f);
  EXPECT_EQ(lv.lv_current, 0);
  EXPECT_TRUE(LogMentions("cannot be read")) << "no log line";
  EXPECT_EQ(SaveLoad::TakeNotice(),
            (slots::SaveNotice{"Your saved game could not be read",
                               "It was kept aside, and you start again with a new account."}));
  EXPECT_EQ(SaveLoad::TakeNotice(), std::nullopt) << "told once";
  EXPECT_FALSE(fs::exists(SaveFile()));
  const auto aside = DamagedFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), damaged);

  // The game goes on: a win saves a good file again, and a second damage keeps both copies.
  lv.BalanceUpdate(100, 1000);
  EXPECT_EQ(FileRecord().balance, 10000900.0f);
  WriteBytes(SaveFile(), damaged);
  SaveLoad::Load();
  EXPECT_EQ(DamagedFiles().size(), 2u);
}

const Damage kDamages[] = {Damage{"empty", [](Bytes) { return Bytes{}; }},
                           Damage{"truncated",
                                  [](Bytes b) {
                                    b.resize(b.size() / 2);
                                    return b;
                                  }},
                           Damage{"garbage",
                                  [](Bytes b) {
                                    std::fill(b.begin() + 20, b.end(), 0xA5);
                                    return b;
                                  }},
                           Damage{"text", [](Bytes) { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; }},
                           Damage{"bad_level", [](Bytes b) {
                                    b[0x103] = 99;
                                    return b;
                                  }}};  // lv_current 99
INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& p) { return std::string(p.param.name); });

// Something at the save's path that is no regular file (a pipe would hang the start, a folder
// cannot be read) is refused at once and left where it is; the player is told.
TEST_F(AccountTest, APipeOrAFolderInPlaceOfTheSaveIsRefusedAtOnce) {
  for (const bool pipe : {true, false}) {
    slots::detail::ResetAccountForTests();
    if (pipe)
      ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0644), 0);
    else
      fs::create_directory(SaveFile());
    SaveLoad::Load();
    EXPECT_FALSE(SaveLoad::loaded);
    EXPECT_TRUE(LogMentions(SaveFile().string())) << "the log names the path";
    const auto notice = SaveLoad::TakeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->title, std::string("Your saved game could not be opened: ") +
                                 (pipe ? "it is not a regular file." : "Is a directory."));
    EXPECT_EQ(notice->detail, "Progress is not saved until it can be.");
    EXPECT_TRUE(fs::exists(SaveFile())) << "what is in the save's place is left there";
    fs::remove(SaveFile());
  }
}

// Mid-run the account in memory is newer than any file: it is kept and written back at once.
TEST_F(AccountTest, DamageDuringARunKeepsTheLiveAccountAndRewritesIt) {
  Level& lv = Game::current().lv;
  lv.balance = 5000;
  lv.BalanceUpdate(100, 200);
  const StoredLevel live = slots::detail::ToStored(lv);
  WriteBytes(SaveFile(), Bytes{1, 2, 3});
  SaveLoad::Load();
  EXPECT_EQ(slots::detail::ToStored(lv), live);
  EXPECT_FALSE(SaveLoad::loaded);
  EXPECT_EQ(DamagedFiles().size(), 1u);
  EXPECT_EQ(FileRecord(), live);
  const auto told = SaveLoad::TakeNotice();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->detail, "It was kept aside. The chips and level of this session are kept.");
  EXPECT_EQ(SaveLoad::TakeNotice(), std::nullopt);
}

TEST_F(AccountTest, AnOversizedFileIsDamagedNotReadWhole) {
  WriteBytes(SaveFile(), Bytes(1 << 20, 0));
  SaveLoad::Load();
  EXPECT_TRUE(LogMentions("too large"));
  EXPECT_EQ(DamagedFiles().size(), 1u);
}

// Fails one chosen step of the atomic write with "no space left".
class FailingOps : public slots::storage::FileOps {
 public:
  explicit FailingOps(int failAt) : failAt_(failAt) {}
  int Open(const char* p, int f, mode_t m) override { return Step() ? FileOps::Open(p, f, m) : -1; }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    // Short writes of 7 bytes exercise the partial-write loop on every run.
    return Step() ? FileOps::Write(fd, d, std::min<std::size_t>(n, 7)) : -1;
  }
  int Fsync(int fd) override { return Step() ? FileOps::Fsync(fd) : -1; }
  int Close(int fd) override {
    // Closing the folder after its sync is not a step that can lose data.
    return Step() ? FileOps::Close(fd) : (FileOps::Close(fd), -1);
  }
  int Rename(const char* a, const char* b) override { return Step() ? FileOps::Rename(a, b) : -1; }

 private:
  bool Step() {
    if (step_++ == failAt_) {
      errno = ENOSPC;
      return false;
    }
    return true;
  }
  int failAt_;
  int step_ = 0;
};

TEST_F(AccountTest, AFailureAtAnyWriteStepKeepsTheOldFileAndReportsIt) {
  Level& lv = Game::current().lv;
  lv.balance = 111;
  ASSERT_TRUE(SaveLoad::Save());
  const Bytes old = ReadBytes(SaveFile());
  const std::size_t size = old.size();
  const int writes = static_cast<int>((size + 6) / 7);
  // Steps: open temp, the writes, sync, close, rename, open folder, sync folder, close folder.
  const int renameStep = 1 + writes + 2;
  for (int failAt = 0; failAt <= renameStep + 2; ++failAt) {
    SCOPED_TRACE("failing step " + std::to_string(failAt));
    FailingOps ops(failAt);
    slots::storage::SetFileOpsForTests(&ops);
    engine::Debug::Clear();
    lv.balance = static_cast<float>(1000 + failAt);
    EXPECT_FALSE(SaveLoad::Save());
    slots::storage::SetFileOpsForTests(nullptr);
    EXPECT_TRUE(LogMentions("not saved"));
    EXPECT_TRUE(LogMentions("No space left on device"));
    EXPECT_EQ(lv.balance, static_cast<float>(1000 + failAt));  // memory keeps the account
    EXPECT_TRUE(TemporaryFiles().empty());
    if (failAt <= renameStep) {
      EXPECT_EQ(ReadBytes(SaveFile()), old);
    } else {
      // Only the folder sync failed: the new record is complete in place but not known durable.
      EXPECT_EQ(FileRecord().balance, lv.balance);
    }
  }
  // The last step is closing the folder; a failure there loses nothing, so the save succeeds.
  FailingOps last(renameStep + 3);
  slots::storage::SetFileOpsForTests(&last);
  EXPECT_TRUE(SaveLoad::Save());
  slots::storage::SetFileOpsForTests(nullptr);
  // The next save tries again and succeeds.
  lv.balance = 2222;
  EXPECT_TRUE(SaveLoad::Save());
  EXPECT_EQ(FileRecord().balance, 2222.0f);
}

TEST_F(AccountTest, AnUnwritableFolderFailsTheSaveAndTheGameGoesOn) {
  // A file where the data folder should be: nothing can be created in it, not even by root.
  const fs::path blocked = dir_ / "blocked";
  WriteBytes(blocked, Bytes{1});
  engine::Application::SetDataDir(blocked.string());
  Level& lv = Game::current().lv;
  lv.balance = 10;
  lv.BalanceUpdate(0, 5);
  EXPECT_EQ(lv.balance, 15.0f);
  EXPECT_TRUE(LogMentions("not saved"));
  const auto told = SaveLoad::TakeNotice();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->title, "Your progress could not be saved");
  // Every later failure is logged, but the player was told already.
  lv.BalanceUpdate(0, 5);
  EXPECT_FALSE(SaveLoad::Save());
  EXPECT_EQ(SaveLoad::TakeNotice(), std::nullopt);
  EXPECT_EQ(ReadBytes(blocked), Bytes{1});
  engine::Application::SetDataDir(dir_.string());
  EXPECT_TRUE(SaveLoad::Save());
  EXPECT_EQ(FileRecord().balance, 20.0f);
  // Once saving works again, a new failure is news again.
  engine::Application::SetDataDir(blocked.string());
  EXPECT_FALSE(SaveLoad::Save());
  EXPECT_EQ(SaveLoad::TakeNotice(), told);
}

TEST_F(AccountTest, AnAccountThatCouldNotBeReadBackIsNotWritten) {
  Level& lv = Game::current().lv;
  lv.balance = 5;
  ASSERT_TRUE(SaveLoad::Save());
  lv.balance = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(SaveLoad::Save());
  EXPECT_TRUE(LogMentions("balance is not a finite number"));
  EXPECT_EQ(FileRecord().balance, 5.0f);
}

// A process killed at any moment while saving leaves the old record or a new complete one.
TEST_F(AccountTest, KilledWhileSavingLeavesACompleteRecord) {
  auto consistent = [](const StoredLevel& s) {
    return s.totalWon == 2 * s.balance && s.betsCount == 3 * s.balance;
  };
  ASSERT_TRUE(SaveLoad::Save());
  std::mt19937 rng(12345);
  int sawNew = 0;
  for (int round = 0; round < 150; ++round) {
    // On a busy disk one save can take longer than the longest pause, so every other writer is
    // killed only once its first save is done: saves certainly land, and the other rounds still
    // kill from the very start of the first one.
    const bool afterFirstSave = round % 2 == 1;
    int saved[2];
    ASSERT_EQ(pipe(saved), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(saved[0]);
      Level& lv = Game::current().lv;
      for (std::int32_t i = 1;; ++i) {
        lv.balance = static_cast<float>(i);
        lv.totalWon = static_cast<float>(2 * i);
        lv.betsCount = static_cast<float>(3 * i);
        (void)SaveLoad::Save();
        if (i == 1) {
          const char done = 1;
          (void)!write(saved[1], &done, 1);
          close(saved[1]);
        }
      }
    }
    close(saved[1]);
    char done = 0;
    if (afterFirstSave) {
      EXPECT_EQ(read(saved[0], &done, 1), 1) << "round " << round;
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(saved[0]);  // only now: a writer telling a closed pipe would die of it, not of the kill
    const auto r = slots::detail::DecodeSave(ReadBytes(SaveFile()));
    ASSERT_TRUE(r.level) << "round " << round << ": " << r.error;
    EXPECT_TRUE(consistent(*r.level)) << "round " << round;
    if (r.level->balance > 0) ++sawNew;
    // A save that was done stays done whatever a later write was doing when it was killed.
    if (afterFirstSave) {
      EXPECT_GT(r.level->balance, 0) << "round " << round;
    }
  }
  EXPECT_GT(sawNew, 0);
  SaveLoad::Load();
  EXPECT_TRUE(SaveLoad::loaded);
  EXPECT_TRUE(DamagedFiles().empty());
  // The temporary files of the killed writers go with the next save.
  ASSERT_TRUE(SaveLoad::Save());
  EXPECT_TRUE(TemporaryFiles().empty());
}

// Two games on one data folder: each save of either one succeeds, and the file always holds a
// complete record of one of them.
// A tool's replacing write never turns a link or a device into a plain file: a link keeps
// pointing where it did and that file gets the bytes; a device takes them in place.
TEST_F(AccountTest, AWriteThroughALinkOrToADeviceKeepsItWhatItWas) {
  const Bytes bytes{1, 2, 3, 4, 5};
  std::string error;
  WriteBytes(dir_ / "real.gd", Bytes{9});
  fs::create_symlink(dir_ / "real.gd", dir_ / "link.gd");
  ASSERT_TRUE(slots::storage::WriteFileAtomically((dir_ / "link.gd").string(), bytes, error,
                                                  slots::storage::Links::Follow))
      << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.gd"));
  EXPECT_EQ(ReadBytes(dir_ / "real.gd"), bytes);

  // Through a link only: the test never writes to a device path itself.
  fs::create_symlink("/dev/null", dir_ / "null.gd");
  ASSERT_TRUE(slots::storage::WriteFileAtomically((dir_ / "null.gd").string(), bytes, error,
                                                  slots::storage::Links::Follow))
      << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "null.gd"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(AccountTest, TwoGamesSavingToOneFolderNeverFailEachOther) {
  constexpr int kSaves = 400;
  pid_t games[2];
  for (int g = 0; g < 2; ++g) {
    games[g] = fork();
    ASSERT_GE(games[g], 0);
    if (games[g] == 0) {
      Level& lv = Game::current().lv;
      int failures = 0;
      for (int i = 1; i <= kSaves; ++i) {
        lv.balance = static_cast<float>(g * 100000 + i);
        lv.totalWon = 2 * lv.balance;
        if (!SaveLoad::Save()) ++failures;
      }
      _exit(std::min(failures, 100));
    }
  }
  for (int g = 0; g < 2; ++g) {
    int status = 0;
    waitpid(games[g], &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "game " << g;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of game " << g << " failed";
  }
  const StoredLevel last = FileRecord();
  EXPECT_TRUE(last.balance == kSaves || last.balance == 100000 + kSaves) << last.balance;
  EXPECT_EQ(last.totalWon, 2 * last.balance);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// ---------------------------------------------------------------- the codec

struct FixtureCase {
  const char* file;
  std::int32_t lv, exp;
  float balance, won, bets, percent;
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsTheValuesAndWritesTheSameBytes) {
  const FixtureCase& c = GetParam();
  Bytes bytes;
  ASSERT_TRUE(ReadFixture(c.file, bytes));
  const auto r = slots::detail::DecodeSave(bytes);
  ASSERT_TRUE(r.level) << r.error;
  const StoredLevel expected = Stored(c.lv, c.exp, c.balance, c.won, c.bets, c.percent);
  EXPECT_EQ(*r.level, expected);
  EXPECT_EQ(slots::detail::EncodeSave(expected, kFixtureLibrary), bytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest,
                         ::testing::Values(FixtureCase{"new-player.gd", 0, 0, 0, 0, 0, 0},
                                           FixtureCase{"level3.gd", 3, 6, 1234567, 60000000, 70000000,
                                                       0.25f}),
                         [](const auto& p) {
                           std::string name = p.param.file;  // "new-player.gd" -> "new_player_gd"
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(Codec, EveryWrittenRecordReadsBackAndRewritesTheSameBytes) {
  const StoredLevel cases[] = {
      Stored(0, 0, 0, 0, 0, 0),
      Stored(50, 1275, -1e9f, 1.3e10f, 3.4e38f, 1),
      Stored(12, 78, 0.1f, 16777217.0f, 1e-30f, -0.0f),
  };
  for (const auto& s : cases) {
    const Bytes bytes = slots::detail::EncodeSave(s);
    const auto r = slots::detail::DecodeSave(bytes);
    ASSERT_TRUE(r.level) << r.error;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.level->exp_percent),
              std::bit_cast<std::uint32_t>(s.exp_percent));
    EXPECT_EQ(*r.level, s);
    EXPECT_EQ(slots::detail::EncodeSave(*r.level), bytes);
  }
}

TEST(Codec, EveryTruncationIsRejected) {
  Bytes good;
  ASSERT_TRUE(ReadFixture("level3.gd", good));
  for (std::size_t n = 0; n < good.size(); ++n) {
    const auto r = slots::detail::DecodeSave(std::span(good.data(), n));
    EXPECT_FALSE(r.level) << "accepted " << n << " bytes";
    EXPECT_FALSE(r.error.empty());
  }
}

// Builds streams of the shape the platform's serializer may write, with one thing changed.
struct Shape {
  std::int32_t rootId = 1, libraryId = 2, major = 1;
  std::string library = "Other, Version=2.0.0.0";
  bool levelInline = false, arraysInline = false, arraysBeforeLevel = false;
  std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // member order of Level
  std::string rename, renameTo;                                  // a member name changed
  std::string retype;                                            // this member gets the other 4-byte type
  std::int32_t arrayLength = 51;
  StoredLevel values = Stored(3, 6, 1234567, 60000000, 70000000, 0.25f);
  Bytes tail = {11};  // MessageEnd and anything after it
};

Bytes Build(const Shape& sh) {
  Bytes b;
  auto u8 = [&](std::uint8_t v) { b.push_back(v); };
  auto i32 = [&](std::int32_t v) {
    for (int s = 0; s < 32; s += 8)
      b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> s));
  };
  auto str = [&](const std::string& s) {
    u8(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  };
  struct M {
    std::string name;
    std::uint8_t type, prim;
    std::uint32_t bits;
  };
  const StoredLevel& v = sh.values;
  const M all[9] = {{"lv_current", 0, 8, static_cast<std::uint32_t>(v.lv_current)},
                    {"exp_current", 0, 8, static_cast<std::uint32_t>(v.exp_current)},
                    {"balance", 0, 11, std::bit_cast<std::uint32_t>(v.balance)},
                    {"totalWon", 0, 11, std::bit_cast<std::uint32_t>(v.totalWon)},
                    {"betsCount", 0, 11, std::bit_cast<std::uint32_t>(v.betsCount)},
                    {"exp_percent", 0, 11, std::bit_cast<std::uint32_t>(v.exp_percent)},
                    {"exp_limit", 7, 8, 4},
                    {"totalWon_limit", 7, 11, 5},
                    {"mul", 0, 11, std::bit_cast<std::uint32_t>(v.mul)}};
  auto array = [&](std::int32_t id, std::uint8_t prim) {
    u8(15);
    i32(id);
    i32(sh.arrayLength);
    u8(prim);
    for (std::int32_t k = 0; k < sh.arrayLength; ++k) {
      const auto i = static_cast<std::size_t>(k % 51);
      i32(prim == 8 ? v.exp_limit[i] : std::bit_cast<std::int32_t>(v.totalWon_limit[i]));
    }
  };
  auto level = [&] {
    u8(5);
    i32(3);
    str("Level");
    i32(static_cast<std::int32_t>(sh.order.size()));
    for (auto i : sh.order) str(all[i].name == sh.rename ? sh.renameTo : all[i].name);
    for (auto i : sh.order) u8(all[i].type);
    for (auto i : sh.order) {
      const std::uint8_t prim = all[i].prim;
      u8(all[i].name == sh.retype ? static_cast<std::uint8_t>(prim == 8 ? 11 : 8) : prim);
    }
    i32(sh.libraryId);
    for (auto i : sh.order) {
      if (all[i].type == 0) {
        i32(static_cast<std::int32_t>(all[i].bits));
      } else if (sh.arraysInline) {
        array(static_cast<std::int32_t>(all[i].bits), all[i].prim);
      } else {
        u8(9);
        i32(static_cast<std::int32_t>(all[i].bits));
      }
    }
  };
  u8(0);
  i32(sh.rootId);
  i32(-1);
  i32(sh.major);
  i32(0);
  u8(12);
  i32(sh.libraryId);
  str(sh.library);
  u8(5);
  i32(1);
  str("Game");
  i32(1);
  str("lv");
  u8(4);
  str("Level");
  i32(sh.libraryId);
  i32(sh.libraryId);
  if (sh.levelInline) {
    level();
  } else {
    u8(9);
    i32(3);
  }
  if (!sh.arraysInline && sh.arraysBeforeLevel) {
    array(4, 8);
    array(5, 11);
  }
  if (!sh.levelInline) level();
  if (!sh.arraysInline && !sh.arraysBeforeLevel) {
    array(4, 8);
    array(5, 11);
  }
  b.insert(b.end(), sh.tail.begin(), sh.tail.end());
  return b;
}

struct ShapeCase {
  const char* name;
  std::function<void(Shape&)> change;
  const char* error;  // nullptr: accepted with the shape's values
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, ReaderAcceptsTheSerializersShapesAndRejectsTheRest) {
  const ShapeCase& c = GetParam();
  Shape sh;
  c.change(sh);
  const auto r = slots::detail::DecodeSave(Build(sh));
  if (!c.error) {
    ASSERT_TRUE(r.level) << r.error;
    EXPECT_EQ(*r.level, sh.values);
  } else {
    EXPECT_FALSE(r.level);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

const ShapeCase kShapes[] = {

    ShapeCase{"as_written", [](Shape&) {}, nullptr},
    ShapeCase{"other_library",
              [](Shape& s) {
                s.libraryId = 77;
                s.library = "x";
              },
              nullptr},
    ShapeCase{"level_inline", [](Shape& s) { s.levelInline = true; }, nullptr},
    ShapeCase{"arrays_inline", [](Shape& s) { s.arraysInline = true; }, nullptr},
    ShapeCase{"all_inline", [](Shape& s) { s.levelInline = s.arraysInline = true; }, nullptr},
    ShapeCase{"arrays_first", [](Shape& s) { s.arraysBeforeLevel = true; }, nullptr},
    ShapeCase{"members_reversed", [](Shape& s) { std::reverse(s.order.begin(), s.order.end()); }, nullptr},
    ShapeCase{"negative_balance", [](Shape& s) { s.values.balance = -5; }, nullptr},
    ShapeCase{"top_level",
              [](Shape& s) {
                s.values.lv_current = 50;
                s.values.exp_current = 1275;
              },
              nullptr},
    ShapeCase{"missing_member", [](Shape& s) { s.order.pop_back(); }, "8 members"},
    ShapeCase{"duplicate_member", [](Shape& s) { s.order[8] = 2; }, "twice"},
    ShapeCase{"unknown_member",
              [](Shape& s) {
                s.rename = "mul";
                s.renameTo = "mult";
              },
              "unknown member mult"},
    ShapeCase{"int_as_float", [](Shape& s) { s.retype = "lv_current"; },
              "lv_current of Level has the wrong type"},
    ShapeCase{"float_as_int", [](Shape& s) { s.retype = "balance"; }, "balance of Level has the wrong type"},
    ShapeCase{"array_of_wrong_type", [](Shape& s) { s.retype = "exp_limit"; },
              "exp_limit of Level has the wrong type"},
    ShapeCase{"level_51", [](Shape& s) { s.values.lv_current = 51; }, "lv_current 51"},
    ShapeCase{"level_negative", [](Shape& s) { s.values.lv_current = -1; }, "lv_current -1"},
    ShapeCase{"experience_too_high", [](Shape& s) { s.values.exp_current = 1276; }, "exp_current 1276"},
    ShapeCase{"nan_balance", [](Shape& s) { s.values.balance = std::nanf(""); }, "balance is not a finite"},
    ShapeCase{"infinite_total", [](Shape& s) { s.values.totalWon = INFINITY; }, "totalWon is not a finite"},
    ShapeCase{"nan_in_table", [](Shape& s) { s.values.totalWon_limit[9] = NAN; }, "totalWon_limit"},
    ShapeCase{"other_experience_table", [](Shape& s) { s.values.exp_limit[7] = 29; }, "exp_limit is not"},
    ShapeCase{"other_threshold", [](Shape& s) { s.values.totalWon_limit[50] = 1.2e10f; },
              "totalWon_limit entry 50"},
    ShapeCase{"other_mul", [](Shape& s) { s.values.mul = 1e6f; }, "mul is not"},
    ShapeCase{"array_of_50", [](Shape& s) { s.arrayLength = 50; }, "50 entries, not 51"},
    ShapeCase{"array_of_52", [](Shape& s) { s.arrayLength = 52; }, "52 entries, not 51"},
    ShapeCase{"root_is_level", [](Shape& s) { s.rootId = 3; }, "object 3 is not a Game"},
    ShapeCase{"root_missing", [](Shape& s) { s.rootId = 9; }, "object 9 is missing"},
    ShapeCase{"other_version", [](Shape& s) { s.major = 2; }, "format version 2.0"},
    ShapeCase{"bytes_after_end",
              [](Shape& s) {
                s.tail = {11, 0};
              },
              "bytes after the end"},
    ShapeCase{"no_message_end", [](Shape& s) { s.tail = {}; }, "unexpected end"},
    ShapeCase{"null_record",
              [](Shape& s) {
                s.tail = {10, 11};
              },
              "record type 10"},
    ShapeCase{"extra_object", [](Shape& s) { s.tail = {15, 9, 0, 0, 0, 0, 0, 0, 0, 8, 11}; },
              "not part of the account"},
    ShapeCase{"duplicate_id", [](Shape& s) { s.tail = {15, 4, 0, 0, 0, 0, 0, 0, 0, 8, 11}; }, "used twice"}};
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& p) { return std::string(p.param.name); });

// Raw damage the builder cannot express: each is a hostile length or code in a good file.
TEST(Codec, HostileLengthsAndCodesAreRejected) {
  Bytes good;
  ASSERT_TRUE(ReadFixture("level3.gd", good));
  struct Patch {
    const char* name;
    std::size_t at;
    Bytes bytes;
    const char* error;
  };
  // Offsets in the fixture: 0x16 the library name's length, 0x68 Game's member count, 0x6F the
  // type of lv, 0x7A Game's library, 0x83 the Level record, 0x12A the first array's id, 0x12E its
  // length, 0x132 its element type.
  const Patch patches[] = {
      {"not_a_header", 0x00, {1}, "not a serialization header"},
      {"huge_string", 0x16, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "too long"},
      {"endless_length_prefix", 0x16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "longer than 5 bytes"},
      {"huge_member_count", 0x68, {0xFF, 0xFF, 0xFF, 0x7F}, "member count"},
      {"negative_member_count", 0x68, {0xFF, 0xFF, 0xFF, 0xFF}, "member count"},
      {"object_typed_member", 0x6F, {2}, "binary type 2"},
      {"system_class_record", 0x83, {4}, "record type 4"},
      {"huge_array", 0x12E, {0xFF, 0xFF, 0xFF, 0x7F}, "array length"},
      {"zero_id", 0x12A, {0, 0, 0, 0}, "object id 0"},
      {"unknown_library", 0x7A, {9}, "library 9 not declared"},
      {"double_array", 0x132, {6}, "primitive type 6"},
  };
  for (const auto& p : patches) {
    Bytes b = good;
    std::copy(p.bytes.begin(), p.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(p.at));
    const auto r = slots::detail::DecodeSave(b);
    EXPECT_FALSE(r.level) << p.name;
    EXPECT_NE(r.error.find(p.error), std::string::npos) << p.name << ": " << r.error;
  }
}

}  // namespace
