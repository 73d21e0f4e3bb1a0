// slots-cli save show / save write, run as the built binary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "account/AccountSide.h"
#include "account/Game.h"
#include "account/Level.h"
#include "account/Nrbf.h"
#include "account/SaveLoad.h"
#include "e2e/Shell.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "storage/FolderLock.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the built slots-cli through a shell and compares its exit status, output and files with
// what the game's own codec and loader make of the same account. A table of accounts goes through
// the codec, the tool, the game and then the tool again; further tests cover the JSON of show, a
// new record, refused input and the folder lock. Run overwrites the captured stdout and stderr, so
// checks on them belong before the next call. The game's account, data folder and log are
// process-wide, so tests that load an account must put them back.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveCliTest : public ::testing::Test {
 protected:
  // Runs slots-cli with args (already quoted), keeping stdout and stderr.
  int Run(const std::string& args) {
    // The single quotes keep the shell from splitting a tool path that contains spaces.
    const auto r = slots::e2e::RunShell(dir_, std::string("'") + SLOTS_CLI + "' " + args);
    out_ = r.out;
    err_ = r.err;
    return r.status;
  }
  // The name comes back quoted for the shell, ready to be joined into the arguments of Run. An
  // empty name gives the folder itself, which one of the refused cases relies on.
  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  slots::testing::TempDir dir_{"save-cli"};
  std::string out_, err_;
};

// The six values a save file can be written with, as the tool's arguments.
struct Account {
  // The cases fill these by position: {50, 1275, 5, 1.3e10f, 2e10f, 1} is level 50, experience
  // 1275, balance 5, then won, bets and percent. Fields left out stay 0, so {} is an account with
  // nothing in it.
  std::int32_t lv = 0, exp = 0;
  float balance = 0, won = 0, bets = 0, percent = 0;
};

bool LogMentions(const std::string& part) {
  for (const auto& l : engine::Debug::Lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

std::string Float(float v) {
  char buf[32];
  // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001. NaN and
  // infinity print as words, which is how those cases reach the tool's parser.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // reads back to the same float
  return buf;
}

// Leaves out mul and the limit tables, because the tool refuses them as unknown keys. The values
// hold no spaces or shell characters, so they need no quoting.
std::string Assignments(const Account& a) {
  return "lv_current=" + std::to_string(a.lv) + " exp_current=" + std::to_string(a.exp) +
         " balance=" + Float(a.balance) + " totalWon=" + Float(a.won) + " betsCount=" + Float(a.bets) +
         " exp_percent=" + Float(a.percent);
}

// Starts from a fresh Level so that the limit tables and mul are those of a new record; only the
// six settable fields differ between cases.
slots::detail::StoredLevel Record(const Account& a) {
  slots::detail::StoredLevel s = slots::detail::ToStored(slots::Level());
  s.lv_current = a.lv;
  s.exp_current = a.exp;
  s.balance = a.balance;
  s.totalWon = a.won;
  s.betsCount = a.bets;
  s.exp_percent = a.percent;
  return s;
}

// One flag serves both sides: accepted means that the codec decodes the record and that the tool
// exits with 0. A case where the two disagree fails whichever way the flag is set.
struct AccountCase {
  const char* name;
  Account account;
  bool accepted;
};

class AccountRuleTest : public SaveCliTest, public ::testing::WithParamInterface<AccountCase> {
 protected:
  // gtest calls this after an early return or a failed ASSERT too, so the next case does not
  // inherit this one's account or data folder.
  void TearDown() override {
    slots::detail::ResetAccountForTests();
    engine::Application::SetDataDir("");
    SaveCliTest::TearDown();
  }
};

// The tool writes, the reader reads and the game saves exactly the same accounts: one the tool
// accepts loads into the game, survives wins and stakes, and what the game then writes the tool
// accepts again.
TEST_P(AccountRuleTest, ToolReaderAndGameAgree) {
  const AccountCase& c = GetParam();
  // Encoding does not check the ranges, decoding does: a record with level 51 turns into bytes and
  // is refused when they are read back.
  const auto decoded = slots::detail::DecodeSave(slots::detail::EncodeSave(Record(c.account)));
  EXPECT_EQ(decoded.level.has_value(), c.accepted) << decoded.error;
  const int status = Run("save write " + Path("savedGame.gd") + " " + Assignments(c.account));
  EXPECT_EQ(status, c.accepted ? 0 : 2) << err_;
  // A refused account leaves no savedGame.gd for the game to load, so the rest applies only after
  // a successful write.
  if (!c.accepted || status != 0) return;

  engine::Application::SetDataDir(dir_.string());
  // Forgets the account held in memory, so that what Load brings in comes from the file the tool
  // has just written.
  slots::detail::ResetAccountForTests();
  engine::Debug::Clear();
  slots::SaveLoad::Load();
  ASSERT_TRUE(slots::SaveLoad::loaded);
  slots::Level& lv = slots::Game::current().lv;
  // The two large payouts add up to 4,000,000,000, past the 32-bit maximum of 2,147,483,647, so
  // the totals must not be kept in an int32. For largest_amounts, adding 2e9 to the largest float
  // rounds back to the same finite value, since neighbouring floats there lie about 2e31 apart.
  for (std::int32_t payout : {1, 2000000000, 2000000000}) {
    lv.BalanceUpdate(250, payout);
    EXPECT_FALSE(LogMentions("not saved")) << "after a payout of " << payout;
  }
  EXPECT_TRUE(slots::SaveLoad::Save());
  // The lambda keeps the file's contents in one named string, because begin and end have to come
  // from the same object.
  const auto written = slots::detail::DecodeSave([&] {
    const std::string bytes = Slurp(dir_ / "savedGame.gd");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }());
  ASSERT_TRUE(written.level) << written.error;
  EXPECT_EQ(*written.level, slots::detail::ToStored(lv));
  const Account after{lv.lv_current, lv.exp_current, lv.balance, lv.totalWon, lv.betsCount, lv.exp_percent};
  slots::detail::ResetAccountForTests();  // the game ends: the tool may write in its folder
  EXPECT_EQ(Run("save write " + Path("again.gd") + " " + Assignments(after)), 0) << err_;
}

// These mark the border for amounts: the largest finite float is accepted, while NaN and both
// infinities are refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// Level and experience are tried at their limits and one step past them: 50 and 1275 pass, 51,
// 1276 and -1 do not. They need not fit each other, so level 0 with experience 1275 is accepted,
// and finite amounts may be negative.
INSTANTIATE_TEST_SUITE_P(
    Accounts, AccountRuleTest,
    ::testing::Values(AccountCase{"new_player", {}, true},
                      AccountCase{"top_experience_at_level_0", {0, 1275, 100000000, 9999999, 0, 0}, true},
                      AccountCase{"top_of_the_table", {50, 1275, 5, 1.3e10f, 2e10f, 1}, true},
                      AccountCase{"top_level_without_experience", {50, 0, 0, 0, 0, 0}, true},
                      AccountCase{"level_behind_its_total", {10, 0, 0, 4.1e9f, 0, 0}, true},
                      AccountCase{"negative_amounts", {3, 6, -0.5f, -1e9f, -2, -7}, true},
                      AccountCase{"largest_amounts", {0, 0, kMax, kMax, kMax, kMax}, true},
                      AccountCase{"level_51", {51, 0, 0, 0, 0, 0}, false},
                      AccountCase{"level_below_0", {-1, 0, 0, 0, 0, 0}, false},
                      AccountCase{"experience_past_the_table", {0, 1276, 0, 0, 0, 0}, false},
                      AccountCase{"experience_below_0", {0, -1, 0, 0, 0, 0}, false},
                      AccountCase{"balance_not_a_number", {0, 0, kNaN, 0, 0, 0}, false},
                      AccountCase{"total_won_infinite", {0, 0, 0, kInf, 0, 0}, false},
                      AccountCase{"bets_minus_infinite", {0, 0, 0, 0, -kInf, 0}, false},
                      AccountCase{"fraction_not_a_number", {0, 0, 0, 0, 0, kNaN}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveCliTest, ShowPrintsTheNineFieldsAsJson) {
  const std::string fixture = std::string(SLOTS_FIXTURES_DIR) + "/save/level3.gd";
  ASSERT_EQ(Run("save show '" + fixture + "'"), 0) << err_;
  // rfind with position 0 can match only at the start, so this is a starts-with test. Larger round
  // amounts appear in exponent form: 60000000 is printed as 6e+07.
  EXPECT_EQ(out_.rfind("{\"lv_current\":3,\"exp_current\":6,\"balance\":1234567,\"totalWon\":6e+07,"
                       "\"betsCount\":7e+07,\"exp_percent\":0.25,\"exp_limit\":[0,1,3,6,10,",
                       0),
            0u)
      << out_;
  EXPECT_NE(out_.find(",1225,1275],\"totalWon_limit\":[0,1e+07,3e+07,"), std::string::npos) << out_;
  // The last totalWon limit equals the last experience limit times mul: 1275 * 1e7 = 1.275e10.
  EXPECT_NE(out_.find(",1.275e+10],\"mul\":1e+07}\n"), std::string::npos) << out_;
  EXPECT_EQ(out_.back(), '\n');
  EXPECT_TRUE(err_.empty());
}

TEST_F(SaveCliTest, WriteMakesANewRecordWithTheGivenFields) {
  ASSERT_EQ(
      Run("save write " + Path("s.gd") +
          " lv_current=3 exp_current=6 balance=1234567 totalWon=6e7 betsCount=70000000 exp_percent=0.25"),
      0)
      << err_;
  // The same record as the reference serializer's fixture, apart from the library name.
  const auto r = slots::detail::DecodeSave([&] {
    const std::string s = Slurp(dir_ / "s.gd");
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }());
  ASSERT_TRUE(r.level) << r.error;
  slots::detail::StoredLevel expected = slots::detail::ToStored(slots::Level());
  expected.lv_current = 3;
  expected.exp_current = 6;
  expected.balance = 1234567;
  expected.totalWon = 60000000;
  expected.betsCount = 70000000;
  expected.exp_percent = 0.25f;
  EXPECT_EQ(*r.level, expected);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();

  // Fields not given keep the new record's values; show reads what write wrote.
  ASSERT_EQ(Run("save write " + Path("t.gd") + " balance=-0.5"), 0) << err_;
  ASSERT_EQ(Run("save show " + Path("t.gd")), 0) << err_;
  EXPECT_EQ(out_.rfind("{\"lv_current\":0,\"exp_current\":0,\"balance\":-0.5,\"totalWon\":0,", 0), 0u)
      << out_;
}

TEST_F(SaveCliTest, BadInputIsRefusedWithExitStatus2) {
  std::ofstream(dir_ / "damaged.gd") << "not a save file";
  // A valid file has to exist first, so that the last check can show that the refused writes left
  // its bytes alone.
  ASSERT_EQ(Run("save write " + Path("old.gd") + " balance=5"), 0) << err_;
  const std::string old = Slurp(dir_ / "old.gd");
  // Each error is a fragment looked for in stderr. An empty value is refused rather than read as
  // 0, a repeated key is refused rather than letting the last one win, and 99999999999 does not
  // fit in 32 bits.
  const struct {
    std::string args, error;
  } cases[] = {
      {"save show " + Path("missing.gd"), "missing.gd"},
      {"save show " + Path("damaged.gd"), "save file:"},
      {"save show " + Path(""), "Is a directory"},
      {"save write " + Path("old.gd") + " colour=blue", "unknown key colour"},
      {"save write " + Path("old.gd") + " mul=5", "unknown key mul"},
      {"save write " + Path("old.gd") + " exp_limit=5", "unknown key exp_limit"},
      {"save write " + Path("old.gd") + " balance", "not KEY=VALUE"},
      {"save write " + Path("old.gd") + " balance=abc", "balance: 'abc'"},
      {"save write " + Path("old.gd") + " balance=", "balance: ''"},
      {"save write " + Path("old.gd") + " balance=nan", "balance: 'nan'"},
      {"save write " + Path("old.gd") + " totalWon=inf", "totalWon: 'inf'"},
      {"save write " + Path("old.gd") + " lv_current=1.5", "lv_current: '1.5'"},
      {"save write " + Path("old.gd") + " lv_current=99999999999", "lv_current: '99999999999'"},
      {"save write " + Path("old.gd") + " lv_current=51", "lv_current 51 is outside 0..50"},
      {"save write " + Path("old.gd") + " exp_current=-1", "exp_current -1"},
      {"save write " + Path("old.gd") + " balance=1 balance=2", "given twice"},
      {"save write " + Path("no/such/folder.gd") + " balance=1", "cannot create"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args;
    EXPECT_NE(err_.find(c.error), std::string::npos) << c.args << ": " << err_;
    // Errors go to stderr alone, so a script reading stdout gets no half-printed result.
    EXPECT_TRUE(out_.empty()) << c.args;
  }
  EXPECT_EQ(Slurp(dir_ / "old.gd"), old);  // a refused write leaves the file as it was
}

// A running game holds its data folder: the tool reads there but refuses to write. What it
// writes comes with the game's side file, so the written save is the account a start takes.
TEST_F(SaveCliTest, AHeldFolderIsRefusedAndTheSideFileFollowsTheWrite) {
  ASSERT_EQ(Run("save write " + Path("savedGame.gd") + " balance=5"), 0) << err_;
  // Reads the side file anew on each call, so the same checks can be repeated after a later write.
  const auto side = [this] {
    const std::string b = Slurp(dir_ / "savedGame.side");
    std::string error;
    return slots::DecodeSide(std::vector<std::uint8_t>(b.begin(), b.end()), error);
  };
  ASSERT_TRUE(side());
  EXPECT_EQ(side()->account.generation, 1u);
  EXPECT_EQ(side()->account.balance, 5);

  const std::string before = Slurp(dir_ / "savedGame.gd");
  {
    // The test process plays the running game and holds the lock while the tool runs as a process
    // of its own. The lock ends with this block, which is what lets the next write succeed.
    slots::storage::FolderLock game;
    ASSERT_EQ(game.Take(dir_.string()), slots::storage::FolderLock::Result::Held);
    EXPECT_EQ(Run("save write " + Path("savedGame.gd") + " balance=7"), 2);
    EXPECT_NE(err_.find("a running game holds"), std::string::npos) << err_;
    EXPECT_EQ(Slurp(dir_ / "savedGame.gd"), before);
    EXPECT_EQ(Run("save show " + Path("savedGame.gd")), 0) << "reading goes on: " << err_;
  }
  ASSERT_EQ(Run("save write " + Path("savedGame.gd") + " balance=7"), 0) << err_;
  ASSERT_TRUE(side());
  // The refused write used up no number: the generations go from 1 straight to 2.
  EXPECT_EQ(side()->account.generation, 2u);
  EXPECT_EQ(side()->account.balance, 7);
}

}  // namespace
