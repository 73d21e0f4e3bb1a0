// Machine files: the shipped files load with their flags; bad files name file, line and key.
#include "machine/Machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "machine/MachineScene.h"
#include "payout/Payout.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

namespace fs = std::filesystem;
const fs::path kMachines = fs::path(SLOTS_SOURCE_DIR) / "machines";

TEST(MachineFile, ShippedMachinesLoadWithTheirFeatures) {
  struct Case {
    const char* file;
    const char* name;
    std::int32_t hit5First;  // picks out the pay table set
    float collosalFactor;
    bool longIcon, count, star, collection;
  };
  const std::vector<Case> cases{
      {"Evening.toml", "Evening", 1500, 10, false, false, false, false},
      {"Night.toml", "Night", 1000, 4.875f, false, false, false, false},
      {"DayRPG.toml", "DayRPG", 3000, 10, false, false, false, true},
      {"examples/AnyMix.toml", "AnyMix", 1500, 10, false, false, false, false},
      {"examples/Star.toml", "Star", 750, 0, false, false, true, false},
      {"examples/CountMode.toml", "CountMode", 1500, 0, false, true, false, false},
      {"examples/LongIcon9.toml", "LongIcon9", 3000, 0, true, false, false, false},
      {"examples/LongIcon10.toml", "LongIcon10", 1750, 0, true, false, false, false},
  };
  std::size_t files = 0;
  for (const auto& dir : {kMachines, kMachines / "examples"})
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".toml" ? 1 : 0;
  EXPECT_EQ(files, cases.size()) << "a machine file without a case here";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const MachineLoad load = LoadMachineFile((kMachines / c.file).string());
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.config->name, c.name);
    EXPECT_FLOAT_EQ(load.config->spinBtn._spinTime, 4.0f);
    EXPECT_FLOAT_EQ(load.config->spinBtn._reelStopInterval, 0.5f);
    MachineScene scene(*load.config);
    EXPECT_EQ(scene.payout().mp_Hit5.front(), c.hit5First);
    EXPECT_FLOAT_EQ(scene.payout().mp_Jackpot[0], c.collosalFactor);
    EXPECT_EQ(scene.payout()._isLongIcon, c.longIcon);
    EXPECT_EQ(scene.payout()._isCountMode, c.count);
    EXPECT_EQ(scene.payout()._isStar, c.star);
    EXPECT_EQ(scene.payout()._isCollection, c.collection);
  }
  const auto night = LoadMachineFile((kMachines / "Night.toml").string());
  ASSERT_TRUE(night.ok());
  EXPECT_EQ(night.config->hub.ScatterIndex, 1);
  EXPECT_EQ(night.config->hub.IsFreeMode, true);
  EXPECT_EQ(night.config->hub.IsScatter, true);
}

class MachineFileErrors : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("machine_test_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
};

TEST_F(MachineFileErrors, NameFileLineAndKey) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // after "FILE:"
  };
  const std::vector<Case> cases{
      {"unknown key", "[GameManager]\nIsMultiJackpot = true\n\n[Payout]\n_Bogus = 3\n",
       "5: unknown key '_Bogus' in [Payout]"},
      {"wrong type", "[GameManager]\nIsMultiJackpot = 1\n",
       "2: key 'IsMultiJackpot' in [GameManager] must be a boolean"},
      {"array of the wrong length", "[Payout]\ncount3 = [1, 2, 3]\n",
       "2: key 'count3' in [Payout] must be an array of 11 integers"},
      {"integer out of range", "[Payout]\nProgress = 3000000000\n",
       "2: key 'Progress' in [Payout] must be a 32-bit integer"},
      {"string for a number", "[SpinBtn]\n_spinTime = \"fast\"\n",
       "2: key '_spinTime' in [SpinBtn] must be a number"},
      {"unknown table", "name = \"X\"\n[Reels]\nSpeed = 1\n", "2: unknown table [Reels]"},
      {"unknown top-level key", "colour = \"red\"\n", "1: unknown key 'colour'"},
      {"name not a string", "name = 5\n", "1: key 'name' must be a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.toml", c.text);
    const MachineLoad load = LoadMachineFile(path);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error, path + ":" + c.expected);
  }
}

TEST_F(MachineFileErrors, SyntaxErrorsAndMissingFiles) {
  const std::string path = Write("syntax.toml", "[GameManager]\nIsAny = \n");
  const MachineLoad load = LoadMachineFile(path);
  ASSERT_FALSE(load.ok());
  EXPECT_EQ(load.error.rfind(path + ":2: ", 0), 0u) << load.error;
  const MachineLoad missing = LoadMachineFile((dir / "nope.toml").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("nope.toml"), std::string::npos);
}

TEST_F(MachineFileErrors, SceneFieldsReachTheComponents) {
  const std::string path =
      Write("Fields.toml",
            "theme = \"Night\"\n[GameManager]\nIsLongIcon = true\nIsIcon_10 = true\n"
            "[Payout]\nProgress = 4\n_LongIconReward = 7\ncount3 = [1,2,3,4,5,6,7,8,9,10,11]\n"
            "Multiplier = 2\n[SpinBtn]\n_spinTime = 2\n_totalBalance = 500.5\n_winCount = [1, 2, 3]\n");
  const MachineLoad load = LoadMachineFile(path);
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_EQ(load.config->name, "Fields");
  EXPECT_EQ(load.config->theme, "Night");
  EXPECT_FLOAT_EQ(load.config->spinBtn._spinTime, 2.0f);
  EXPECT_FLOAT_EQ(load.config->spinBtn._reelStopInterval, 0.5f);
  EXPECT_EQ(load.config->spinBtn._totalBalance, 500.5f);
  EXPECT_EQ(load.config->spinBtn._winCount, (std::array<std::int32_t, 3>{1, 2, 3}));
  EXPECT_FALSE(load.config->spinBtn._freespinCount.has_value());
  MachineScene scene(*load.config);
  EXPECT_TRUE(scene.hub().IsLongIcon);
  EXPECT_FALSE(scene.hub().IsMultiJackpot) << "absent keys keep the defaults";
  EXPECT_EQ(scene.payout().Progress, 4);
  EXPECT_EQ(scene.payout().LongIconReward_, 7);
  EXPECT_EQ(scene.payout().count3[10], 11);
  EXPECT_FLOAT_EQ(scene.payout().Multiplier, 2.0f);
  EXPECT_EQ(scene.payout().mp_Hit5.front(), 1750);
}

}  // namespace
}  // namespace slots
