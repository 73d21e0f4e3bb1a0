// The spin log module on its own: how a row is filled, the running return it logs, the file's
// lines, and a write that fails part way.
#include "spinlog/SpinLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Culture.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "support/TempDir.h"

namespace slots::spinlog {
namespace {

namespace fs = std::filesystem;

TEST(SpinLogRow, ChargeAndSettleFillTheRow) {
  struct Case {
    const char* name;
    bool free;
    bool rewarded;
    bool scatter;
    std::string note;
  };
  const Case cases[] = {
      {"paid spin", false, false, false, ""},
      {"free spin notes what was left before it", true, false, true, "Free Spin:  7"},
      {"long icon reward on a machine without scatters", false, true, false, "Rewarded"},
      {"a scatter machine never notes a reward", false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Odds row;
    NoteCharge(row, c.free, 7);
    NoteSettled(row, {.bet = 3,
                      .payout = 150,
                      .rtp = 0.5f,
                      .mp = 2.0f,
                      .jackpot = core::Jackpot::Mega,
                      .rewarded = c.rewarded,
                      .scatter = c.scatter});
    EXPECT_EQ(row.freespinText(), c.note);
    EXPECT_EQ(row.bet, 3);
    EXPECT_EQ(row.payout, 150);
    EXPECT_EQ(row.jackpotText(), "Mega");
  }
}

TEST(SpinLogRow, RunningReturnAsShown) {
  RunningReturn r;
  EXPECT_EQ(r.rtp(), 0.0f) << "nothing bet yet";
  r.Charge(true, 250);  // a free spin first: the return must still be defined
  EXPECT_EQ(r.bets, 1.0f);
  r.Charge(true, 250);
  EXPECT_EQ(r.bets, 1.0f) << "only the first free spin of an account without bets counts 1";
  r.Charge(false, 250);
  r.Credit(502);
  EXPECT_EQ(r.bets, 251.0f);
  EXPECT_EQ(r.rtp(), 2.0f);
}

TEST(SpinLogRow, FullLogHasNoRowPastItsEnd) {
  auto log = std::make_unique<OddsLog>();
  EXPECT_NE(log->Row(OddsLog::kRows - 1), nullptr);
  EXPECT_EQ(log->Row(OddsLog::kRows), nullptr);
  EXPECT_EQ(log->size(), OddsLog::kRows);
  EXPECT_EQ(log->capacity(), OddsLog::kRows) << "filling the log never grew it";
}

class SpinLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_ / "Saved_CSV.csv").string();
    engine::Debug::Clear();
  }
  void TearDown() override {
    storage::SetFileOpsForTests(nullptr);
    engine::Culture::SetCurrent("en_US");
  }
  [[nodiscard]] std::string Read() const {
    std::ifstream in(path_);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  slots::testing::TempDir dir_{"spinlog"};
  std::string path_;
};

TEST_F(SpinLogFile, HeaderThenOneLinePerRowWhateverTheCulture) {
  auto log = std::make_unique<OddsLog>();
  Odds& free = *log->Row(0);
  NoteCharge(free, true, 35);
  NoteSettled(free, {.bet = 10000, .payout = 0, .rtp = 0.0f, .mp = 0.0f, .scatter = true});
  NoteSettled(
      *log->Row(1),
      {.bet = 10000, .payout = 1234567, .rtp = 0.95125f, .mp = 4.875f, .jackpot = core::Jackpot::Collosal});
  // A culture whose separators would put extra commas into the fields.
  engine::Culture::SetCurrent("de_DE");
  ASSERT_TRUE(Write(path_, *log, 3));
  EXPECT_EQ(Read(),
            "No,Bet,Payout,RTP(Till now)\n"
            "0,10000,0,0.00%,0.000,Free Spin:  35,\n"
            "1,10000,1234567,95.13%,4.875,,Collosal\n"
            "2,0,0,0.00%,0.000,,\n");

  ASSERT_TRUE(WriteHeader(path_));
  EXPECT_EQ(Read(), "No,Bet,Payout,RTP(Till now)\n");
}

// Fails the chosen step of the storage writer (open, a write, sync, rename, ...) with "no space
// left on device".
class FailAt : public storage::FileOps {
 public:
  explicit FailAt(int step) : step_(step) {}
  int Open(const char* p, int f, mode_t m) override { return Go() ? FileOps::Open(p, f, m) : -1; }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    return Go() ? FileOps::Write(fd, d, n) : -1;
  }
  int Fsync(int fd) override { return Go() ? FileOps::Fsync(fd) : -1; }
  int Rename(const char* a, const char* b) override { return Go() ? FileOps::Rename(a, b) : -1; }

 private:
  bool Go() {
    if (count_++ != step_) return true;
    errno = ENOSPC;
    return false;
  }
  int step_;
  int count_ = 0;
};

// The log goes through the storage writer: a failure its hooks make at any step fails the write,
// keeps the old log and is reported; otherwise the rows arrive whole.
TEST_F(SpinLogFile, AnyFailedStepKeepsTheOldLogAndSaysWhy) {
  auto log = std::make_unique<OddsLog>();
  constexpr std::size_t kSpins = 5000;  // several pieces of the stream
  for (std::size_t i = 0; i < kSpins; ++i) NoteSettled(*log->Row(i), {.bet = 25});
  ASSERT_TRUE(WriteHeader(path_));
  const std::string old = Read();
  // Steps: open the temporary file, its writes, sync, rename.
  for (int step : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE("failing step " + std::to_string(step));
    FailAt ops(step);
    storage::SetFileOpsForTests(&ops);
    engine::Debug::Clear();
    const bool written = Write(path_, *log, kSpins);
    storage::SetFileOpsForTests(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), old);
    ASSERT_FALSE(engine::Debug::Lines().empty());
    EXPECT_EQ(engine::Debug::Lines().back().rfind("Spin log not written to " + path_ + ": ", 0), 0u);
    EXPECT_NE(engine::Debug::Lines().back().find("No space left on device"), std::string::npos);
  }
  ASSERT_TRUE(Write(path_, *log, kSpins));
  const std::string text = Read();
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), kSpins + 1);
  EXPECT_TRUE(text.ends_with("\n4999,25,0,0.00%,0.000,,\n")) << "the last row arrived whole";
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename(), "Saved_CSV.csv") << "no temporary file is left";
}

}  // namespace
}  // namespace slots::spinlog
