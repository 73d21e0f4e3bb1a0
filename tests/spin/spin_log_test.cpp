// The game's spin log: the export of a scene visit's rows, the header-only writer, failures and
// a full log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SpinScene.h"

namespace slots {
namespace {

using SpinLogTest = SpinScene;

// Breaks a row at each comma with no notion of quoting, so a comma inside a field raises the field
// count.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline yields nothing after a final comma, so the empty last field is added by hand:
  // "0,10000,0,0.00%,0.000,," reads as six fields and becomes seven here.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

TEST_F(SpinLogTest, ExportWritesOneLinePerSpinInEveryCulture) {
  for (const char* culture : {"en_US", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(culture);
    // Each pass expects rows numbered from 0 and exactly three of them, so nothing may carry over
    // from the culture before.
    detail::ResetAccountForTests();
    engine::Culture::SetCurrent(culture);
    Load();
    PlaySpin(kLose);
    PlaySpin(kAllTwos);
    PlaySpin(kThree19);
    ASSERT_TRUE(m_.spin->SaveToFile());
    const auto lines = ReadLines(SpinBtn::getPath());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "No,Bet,Payout,RTP(Till now)");
    // The losing spin has neither a note nor a jackpot, hence the two empty fields at the end.
    EXPECT_EQ(lines[1], "0,10000,0,0.00%,0.000,,");
    for (std::size_t i = 1; i < 4; ++i) {
      const auto f = Split(lines[i]);
      // A culture that writes decimals with a comma would split the percentage or the multiplier
      // in two and break this count.
      ASSERT_EQ(f.size(), 7u) << lines[i];
      EXPECT_EQ(f[0], std::to_string(i - 1));
      EXPECT_EQ(f[1], "10000");
      EXPECT_EQ(f[2], std::to_string(m_.spin->outCSV[i - 1].payout));
    }
    // The header takes lines[0], so row i of outCSV stands in lines[i + 1].
    const SpinBtn::Odds& jack = m_.spin->outCSV[1];
    EXPECT_EQ(Split(lines[2])[6], "Collosal");
    EXPECT_EQ(Split(lines[2])[4], engine::Culture::Invariant().F3(static_cast<double>(jack.mp)));
    EXPECT_EQ(Split(lines[3])[3],
              engine::Culture::Invariant().P2(static_cast<double>(m_.spin->outCSV[2].rtp)));
    EXPECT_EQ(lines[3].back(), ',');
    EXPECT_TRUE(TemporaryFiles().empty());

    // This writer puts out the header alone, even though three spins were just played.
    ASSERT_TRUE(m_.csv->SaveToFile());
    EXPECT_EQ(ReadLines(CSVHandler::getPath()), std::vector<std::string>{"No,Bet,Payout,RTP(Till now)"});
  }
}

TEST_F(SpinLogTest, ExportWithoutSpinsIsTheHeaderAlone) {
  Load();
  ASSERT_TRUE(m_.spin->SaveToFile());
  EXPECT_EQ(ReadLines(SpinBtn::getPath()), std::vector<std::string>{"No,Bet,Payout,RTP(Till now)"});
  EXPECT_EQ(SpinBtn::getPath(), (dir_ / "Saved_CSV.csv").string());
}

// Two games on one data folder exporting at once: neither write fails because of the other.
TEST_F(SpinLogTest, TwoGamesExportingToOneFolderNeverFailEachOther) {
  Load();
  PlaySpin(kLose);
  pid_t games[2];
  for (auto& game : games) {
    // Both children inherit the loaded scene with its single row, so they write identical content
    // to the same path.
    game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      int failures = 0;
      for (int i = 0; i < 300; ++i)
        if (!m_.spin->SaveToFile()) ++failures;
      // An exit status keeps only eight bits, so 256 failures would read as 0 without the cap.
      // _exit also skips destructors and exit handlers, which leaves the shared folder to the
      // parent.
      _exit(std::min(failures, 100));
    }
  }
  for (const pid_t game : games) {
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "exports failed";
  }
  // The header and one row, whichever child finished last.
  EXPECT_EQ(ReadLines(SpinBtn::getPath()).size(), 2u);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(SpinLogTest, ExportToAPathThatCannotBeWrittenReportsIt) {
  Load();
  PlaySpin(kLose);
  // The data folder lies under a plain file, and then the target is a folder.
  std::ofstream(dir_ / "plain") << "x";
  engine::Application::SetDataDir((dir_ / "plain" / "sub").string());
  engine::Debug::Clear();
  EXPECT_FALSE(m_.spin->SaveToFile());
  EXPECT_FALSE(m_.csv->SaveToFile());
  ASSERT_FALSE(engine::Debug::Lines().empty());
  EXPECT_NE(engine::Debug::Lines().back().find("Spin log not written to"), std::string::npos);

  engine::Application::SetDataDir((dir_ / "other").string());
  // A file cannot be renamed over a folder, so this write fails at the target itself and not for
  // want of a parent folder.
  fs::create_directories(dir_ / "other" / "Saved_CSV.csv" / "inside");
  engine::Debug::Clear();
  EXPECT_FALSE(m_.spin->SaveToFile());
  ASSERT_FALSE(engine::Debug::Lines().empty());
  // rfind with position 0 matches only at the start, so the message must begin with this text and
  // the full path.
  EXPECT_EQ(engine::Debug::Lines().back().rfind("Spin log not written to " + SpinBtn::getPath() + ": ", 0),
            0u);
  EXPECT_TRUE(fs::is_directory(SpinBtn::getPath()));
  EXPECT_TRUE(TemporaryFiles().empty());

  // Nothing was lost: the rows are written once the folder is usable again.
  engine::Application::SetDataDir(dir_.string());
  ASSERT_TRUE(m_.spin->SaveToFile());
  EXPECT_EQ(ReadLines(SpinBtn::getPath()).size(), 2u);
}

TEST_F(SpinLogTest, FullLogStillSettlesSpinsAndSaysSoOnce) {
  Config cfg;
  // With betTimes at kRows - 1, the first spin fills the last row and the next two find no room.
  cfg.betTimes = static_cast<std::int32_t>(SpinBtn::OddsLog::kRows) - 1;  // the last row is next
  Load(cfg);
  PlaySpin(kAllSevens);
  EXPECT_EQ(m_.spin->outCSV.size(), SpinBtn::OddsLog::kRows);
  EXPECT_EQ(m_.spin->outCSV[SpinBtn::OddsLog::kRows - 1].payout, m_.spin->payout);
  for (int n = 0; n < 2; ++n) {
    const std::int64_t before = m_.spin->_totalBalance;
    PlaySpin(kAllSevens);
    // The balance must move by the 250000 charge and the payout even when the spin gets no row.
    EXPECT_EQ(m_.spin->_totalBalance, before - 250000 + m_.spin->payout);
    ExpectShownMatchesStored();
  }
  // Three spins from kRows - 1 give kRows + 2: the counter runs on while the log's size stays at
  // kRows.
  EXPECT_EQ(m_.spin->_betTimes, static_cast<std::int32_t>(SpinBtn::OddsLog::kRows) + 2);
  EXPECT_EQ(m_.spin->outCSV.size(), SpinBtn::OddsLog::kRows);
  int fullLines = 0;
  // Two spins went past the end, yet only the first may report it.
  for (const auto& l : engine::Debug::Lines()) fullLines += l.rfind("Spin log full", 0) == 0 ? 1 : 0;
  EXPECT_EQ(fullLines, 1);
}

}  // namespace
}  // namespace slots
