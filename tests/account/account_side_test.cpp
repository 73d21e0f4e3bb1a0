// The side file beside the save and the rule that picks, at a start, the newest of the save, the
// side file and the newest recalled spin.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/AccountFolder.h"
#include "account/AccountSide.h"
#include "account/Game.h"
#include "account/Level.h"
#include "account/Nrbf.h"
#include "account/SaveLoad.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "storage/FolderLock.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using slots::AccountSource;
using slots::ExactAccount;
using slots::Game;
using slots::Level;
using slots::SaveLoad;
using slots::SideFile;
using Bytes = std::vector<std::uint8_t>;

namespace {

Level SavedLevel(std::int32_t level, std::int32_t exp, float balance, float won, float bets) {
  Level lv;
  lv.UpdateFromLoad(level, exp, balance, won, bets);
  return lv;
}

// A balance a float cannot hold: the side file keeps it exact.
constexpr std::int64_t kOdd = 299'750'017;
const ExactAccount kAt7{7, 3, 6, kOdd, 40'000'000, 25'000'001};

struct RuleCase {
  const char* name;
  Level saved;
  std::optional<SideFile> side;
  std::optional<ExactAccount> row;
  AccountSource source;
  ExactAccount expected;
};

class Rule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rule, TheNewestOfSaveSideAndRowWins) {
  const RuleCase& c = GetParam();
  const slots::Chosen chosen = slots::ChooseAccount(c.saved, c.side, c.row);
  EXPECT_EQ(chosen.source, c.source);
  EXPECT_EQ(chosen.account, c.expected);
}

const Level kSaveAt7 = SavedLevel(3, 6, static_cast<float>(kOdd), 40000000.0f, static_cast<float>(25000001));
const ExactAccount kRow8{8, 3, 6, kOdd - 250, 40'000'000, 25'000'251};
const Level kSaveAt8 =
    SavedLevel(3, 6, static_cast<float>(kOdd - 250), 40000000.0f, static_cast<float>(25000251));

INSTANTIATE_TEST_SUITE_P(
    Commits, Rule,
    ::testing::Values(
        // Everything written: the side file's exact values, not the save's rounded floats.
        RuleCase{"all_written", kSaveAt7, SideFile{kAt7, 7}, kAt7, AccountSource::Side, kAt7},
        // Killed after the row, before the save: the row is newer.
        RuleCase{"row_only", kSaveAt7, SideFile{kAt7, 7}, kRow8, AccountSource::Recall, kRow8},
        // Killed after the save, before the side file: the save disagrees, the row of the same
        // spin wins (and holds the same account, exactly).
        RuleCase{"save_not_side", kSaveAt8, SideFile{kAt7, 7}, kRow8, AccountSource::Recall, kRow8},
        // A tool wrote only the save after the last spin: it stands, against every older row.
        RuleCase{"tool_wrote_the_save", SavedLevel(9, 45, 5, 6, 7), SideFile{kAt7, 7}, kAt7,
                 AccountSource::Save, ExactAccount{7, 9, 45, 5, 6, 7}},
        // A save with neither (an older game's): the save alone.
        RuleCase{"save_alone", SavedLevel(1, 1, 100, 0, 0), std::nullopt, std::nullopt, AccountSource::Save,
                 ExactAccount{0, 1, 1, 100, 0, 0}},
        // An older game's rows carry no generation: they never beat a save.
        RuleCase{"old_rows", SavedLevel(1, 1, 100, 0, 0), std::nullopt, ExactAccount{0, 4, 4, 4, 4, 4},
                 AccountSource::Save, ExactAccount{0, 1, 1, 100, 0, 0}},
        // Killed before the first save of a new player: the row is all there is.
        RuleCase{"no_save_yet", SavedLevel(0, 0, 10'000'000, 0, 0), std::nullopt,
                 ExactAccount{1, 0, 0, 9'999'750, 0, 250}, AccountSource::Recall,
                 ExactAccount{1, 0, 0, 9'999'750, 0, 250}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SideFileFormat, ReadsBackAsWrittenAndRefusesDamage) {
  const SideFile side{{5'000'000'000ULL, 50, 1275, -3'000'000'000LL, 1LL << 40, 9}, 4'999'999'999ULL};
  const Bytes bytes = slots::EncodeSide(side);
  std::string error;
  EXPECT_EQ(slots::DecodeSide(bytes, error), side) << error;
  struct Damage {
    const char* name;
    void (*apply)(Bytes&);
    const char* reason;
  };
  for (const Damage& d : {Damage{"magic", [](Bytes& b) { b[0] = 'X'; }, "not an account side file"},
                          Damage{"version", [](Bytes& b) { b[4] = 2; }, "version 2"},
                          Damage{"truncated", [](Bytes& b) { b.pop_back(); }, "bytes, not"},
                          Damage{"flipped", [](Bytes& b) { b[20] ^= 1; }, "bad checksum"}}) {
    Bytes b = bytes;
    d.apply(b);
    error.clear();
    EXPECT_FALSE(slots::DecodeSide(b, error)) << d.name;
    EXPECT_NE(error.find(d.reason), std::string::npos) << d.name << ": " << error;
  }
}

class Recovery : public slots::testing::AccountFolderTest {
 protected:
  Recovery() : AccountFolderTest("account-side") {}
  static std::optional<SideFile> SideOnDisk() {
    std::ifstream in(SaveLoad::SidePath(), std::ios::binary);
    const Bytes b{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    return slots::DecodeSide(b, error);
  }
  static Bytes ReadFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    while (auto n = SaveLoad::TakeNotice()) out.push_back(n->title + " " + n->detail);
    return out;
  }
};

TEST_F(Recovery, EverySaveWritesTheSideFileWithTheNextGeneration) {
  Level& lv = Game::current().lv;
  lv.UpdateFromLoad(2, 3, 1000, 400, 600);
  ASSERT_TRUE(SaveLoad::Save());
  ASSERT_TRUE(SaveLoad::Save());
  EXPECT_EQ(SaveLoad::Generation(), 2u);
  const auto side = SideOnDisk();
  ASSERT_TRUE(side);
  EXPECT_EQ(side->account, (ExactAccount{2, 2, 3, 1000, 400, 600}));
  // A new run reads it back and goes on counting from there.
  slots::detail::ResetAccountForTests();
  SaveLoad::Load();
  EXPECT_EQ(SaveLoad::Generation(), 2u);
  EXPECT_TRUE(Notices().empty());
}

// A row newer than the save (killed between the two writes) gives the account, which is written
// back at once; its spin never stopped on screen, so the player is told once.
TEST_F(Recovery, ANewerRecalledSpinIsTakenWrittenBackAndToldOnce) {
  Level& lv = Game::current().lv;
  lv.UpdateFromLoad(1, 1, 5000, 0, 0);
  ASSERT_TRUE(SaveLoad::Save());
  SaveLoad::MarkShown(1);
  slots::detail::ResetAccountForTests();

  const slots::RecordedSpin row{{2, 1, 1, 5250, 500, 250}, "Evening", 250, 500};
  const auto install = [&row] { SaveLoad::newestRecorded = [row] { return std::optional(row); }; };
  install();
  SaveLoad::Load();
  EXPECT_EQ(Game::current().lv.balance, 5250.0f);
  EXPECT_EQ(Game::current().lv.betsCount, 250.0f);
  EXPECT_EQ(Notices(),
            std::vector<std::string>{"Your last spin finished while you were away. Evening: a bet of "
                                     "250 won 500. Your Chips: 5,250"});
  const auto side = SideOnDisk();
  ASSERT_TRUE(side);
  EXPECT_EQ(side->account.balance, 5250);
  EXPECT_GE(side->shown, 2u);

  // The next start: the files agree, nothing is told again.
  slots::detail::ResetAccountForTests();
  install();
  SaveLoad::Load();
  EXPECT_EQ(Game::current().lv.balance, 5250.0f);
  EXPECT_TRUE(Notices().empty());
}

// Opens of the save file fail (too many open files) the first `failures` times.
class FailingOpens : public slots::storage::FileOps {
 public:
  explicit FailingOpens(int failures) : left_(failures) {}
  int Open(const char* path, int flags, mode_t mode) override {
    if (std::string_view(path).ends_with("savedGame.gd") && (flags & O_ACCMODE) == O_RDONLY && left_ > 0) {
      --left_;
      errno = EMFILE;
      return -1;
    }
    return FileOps::Open(path, flags, mode);
  }

 private:
  int left_;
};

TEST_F(Recovery, AnOpenThatFailsOnceIsRetried) {
  Game::current().lv.UpdateFromLoad(3, 6, 8'420'000, 100, 200);
  ASSERT_TRUE(SaveLoad::Save());
  slots::detail::ResetAccountForTests();
  FailingOpens ops(2);
  slots::storage::SetFileOpsForTests(&ops);
  SaveLoad::Load();
  slots::storage::SetFileOpsForTests(nullptr);
  EXPECT_EQ(Game::current().lv.balance, 8'420'000.0f);
  EXPECT_FALSE(SaveLoad::HeldBack());
  EXPECT_TRUE(Notices().empty());
}

// A save that stays unopenable is not damaged: it stays, the player is told, and nothing replaces
// it until a load reads it.
TEST_F(Recovery, ASaveThatCannotBeOpenedIsNeverOverwritten) {
  Game::current().lv.UpdateFromLoad(3, 6, 8'420'000, 100, 200);
  ASSERT_TRUE(SaveLoad::Save());
  const Bytes before = ReadFile(SaveLoad::SavePath()), sideBefore = ReadFile(SaveLoad::SidePath());
  slots::detail::ResetAccountForTests();
  FailingOpens ops(1'000);
  slots::storage::SetFileOpsForTests(&ops);
  SaveLoad::Load();
  slots::storage::SetFileOpsForTests(nullptr);
  EXPECT_TRUE(SaveLoad::HeldBack());
  EXPECT_EQ(Notices(), std::vector<std::string>{"Your saved game could not be opened: Too many open files. "
                                                "Progress is not saved until it can be."});
  Level& lv = Game::current().lv;
  lv.BalanceUpdate(250, 10'000);  // a win saves: held back
  EXPECT_FALSE(SaveLoad::Save());
  EXPECT_EQ(ReadFile(SaveLoad::SavePath()), before);
  EXPECT_EQ(ReadFile(SaveLoad::SidePath()), sideBefore);
  EXPECT_TRUE(slots::detail::DecodeSave(ReadFile(SaveLoad::SavePath())).level) << "and it was not set aside";

  // Once it can be read, the player's account comes back and saving goes on.
  SaveLoad::Load();
  EXPECT_FALSE(SaveLoad::HeldBack());
  EXPECT_EQ(lv.balance, 8'420'000.0f);
  EXPECT_TRUE(SaveLoad::Save());
}

// A second game on a data folder that a running game holds neither plays nor writes there.
TEST_F(Recovery, ASecondGameOnAHeldFolderIsToldAndWritesNothing) {
  Game::current().lv.UpdateFromLoad(3, 6, 8'420'000, 100, 200);
  ASSERT_TRUE(SaveLoad::Save());
  const Bytes before = ReadFile(SaveLoad::SavePath());
  slots::detail::ResetAccountForTests();
  {
    slots::storage::FolderLock other;
    ASSERT_EQ(other.Take(dir_.string()), slots::storage::FolderLock::Result::Held);
    SaveLoad::Load();
    EXPECT_TRUE(SaveLoad::FolderBusy());
    EXPECT_EQ(Notices(), std::vector<std::string>{"The game is already running with this data folder. "
                                                  "Nothing is played or saved here until it is closed."});
    EXPECT_FALSE(SaveLoad::Save());
    EXPECT_EQ(ReadFile(SaveLoad::SavePath()), before);
  }
  SaveLoad::Load();  // the other game has gone
  EXPECT_FALSE(SaveLoad::FolderBusy());
  EXPECT_EQ(Game::current().lv.balance, 8'420'000.0f);
  EXPECT_TRUE(SaveLoad::Save());
}

}  // namespace
