// Machine files: the shipped files load with their flags; bad files name file, line and key.
#include "machine/Machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <type_traits>
#include <variant>

#include "core/Fields.h"
#include "machine/MachineScene.h"
#include "machine/Registry.h"
#include "payout/Payout.h"
#include "spin/GameManager.h"
#include "support/TempDir.h"

namespace slots {
namespace {

namespace fs = std::filesystem;
// Loads machine files through LoadMachineFile, builds a MachineScene from the resulting config and
// checks the values that arrive in the scene's hub and payout. Bad files are written to a
// temporary directory, and their errors are compared by file, line and key. Two tests walk the
// field tables core::kFlagFields and core::kStateFields instead of a fixed list, so a field added
// there is tested too; SampleOf and Extreme choose its text from the type of its member pointer.
// SLOTS_SOURCE_DIR comes from the build and must name the source root.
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
  // Every machine file loads, one added since these cases too.
  const std::vector<MachineEntry> all = ToolMachines(kMachines.string());
  // At least as many, so adding a machine file breaks nothing here; the loop below still requires
  // it to load.
  EXPECT_GE(all.size(), cases.size());
  for (const auto& m : all) EXPECT_EQ(m.error, "") << m.file;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const MachineLoad load = LoadMachineFile((kMachines / c.file).string());
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.config->name, c.name);
    EXPECT_FLOAT_EQ(load.config->spinBtn._spinTime, 4.0f);
    EXPECT_FLOAT_EQ(load.config->spinBtn._reelStopInterval, 0.5f);
    // The feature checks read the scene and not the config, so they also cover the step that
    // carries the flags into the payout.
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
  MachineScene nightScene(*night.config);
  EXPECT_EQ(nightScene.hub().ScatterIndex, 1);
  EXPECT_EQ(nightScene.hub().IsFreeMode, true);
  EXPECT_EQ(nightScene.hub().IsScatter, true);
}

class MachineFileErrors : public ::testing::Test {
 protected:
  slots::testing::TempDir dir{"machine"};
  // Writes the text and returns the full path. The stream is a temporary that is closed at the end
  // of its statement, so the loader sees the whole file. A name used again replaces the earlier
  // file, which lets the loops reuse one name.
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
      {"title not a string", "name = \"X\"\ntitle = true\n", "2: key 'title' must be a string"},
      {"order not a whole number", "order = 1.5\n", "1: key 'order' must be a 32-bit integer"},
      {"negative return", "rtp = -0.5\n", "1: key 'rtp' must be a return to player (0.95 is 95%)"},
      {"return not a number", "rtp = \"high\"\n", "1: key 'rtp' must be a return to player (0.95 is 95%)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.toml", c.text);
    const MachineLoad load = LoadMachineFile(path);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error, path + ":" + c.expected);
  }
}

// Values of the right type that would break the game: a spin that never ends, stops that never
// show, counters that overflow 32 bits.
TEST_F(MachineFileErrors, ValuesOutsideTheirRangeNameFileLineAndKey) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // after "FILE:"
  };
  // These values have the right TOML type, so the range check is what must refuse them. The value
  // found is reported before any narrowing: 1e40 is too large for a float, which ends near 3.4e38,
  // yet the message says 1e+40 and not inf. For an array the message names the entry, counted from
  // 1: [0, 2147483647, 0] fails at entry 2.
  const std::vector<Case> cases{
      {"spin time nan", "[SpinBtn]\n_spinTime = nan\n",
       "2: key '_spinTime' in [SpinBtn] must be a time in seconds above 0 and at most 60 (found nan)"},
      {"spin time inf", "[SpinBtn]\n_spinTime = inf\n",
       "2: key '_spinTime' in [SpinBtn] must be a time in seconds above 0 and at most 60 (found inf)"},
      {"spin time beyond a float", "[SpinBtn]\n_spinTime = 1e40\n",
       "2: key '_spinTime' in [SpinBtn] must be a time in seconds above 0 and at most 60 (found 1e+40)"},
      {"spin time zero", "[SpinBtn]\n_spinTime = 0\n",
       "2: key '_spinTime' in [SpinBtn] must be a time in seconds above 0 and at most 60 (found 0)"},
      {"spin time negative", "[SpinBtn]\n_spinTime = -3.5\n",
       "2: key '_spinTime' in [SpinBtn] must be a time in seconds above 0 and at most 60 (found -3.5)"},
      {"stop interval nan", "[SpinBtn]\n_spinTime = 4\n_reelStopInterval = nan\n",
       "3: key '_reelStopInterval' in [SpinBtn] must be a time in seconds above 0 and at most 60 (found "
       "nan)"},
      {"balance inf", "[SpinBtn]\n_totalBalance = -inf\n",
       "2: key '_totalBalance' in [SpinBtn] must be a finite number (found -inf)"},
      {"spins at the int limit", "[SpinBtn]\n_betTimes = 2147483647\n",
       "2: key '_betTimes' in [SpinBtn] must be a whole number from 0 to 1000000 (found 2147483647)"},
      {"negative free spins", "[SpinBtn]\n_freespinCount = -1\n",
       "2: key '_freespinCount' in [SpinBtn] must be a whole number from 0 to 1000000 (found -1)"},
      {"win classes", "[SpinBtn]\n_winCount = [0, 2147483647, 0]\n",
       "2: key '_winCount' in [SpinBtn] must be whole numbers from 0 to 1000000 (entry 2 is 2147483647)"},
      {"count at the int limit", "[GameManager]\nIsCountMode = true\n[Payout]\ncount2 = 2147483647\n",
       "4: key 'count2' in [Payout] must be a whole number from 0 to 1000000 (found 2147483647)"},
      {"count array", "[Payout]\ncount4 = [0,0,0,0,0,0,0,0,0,0,-5]\n",
       "2: key 'count4' in [Payout] must be whole numbers from 0 to 1000000 (entry 11 is -5)"},
      {"long icon reward", "[Payout]\n_LongIconReward = 400000000\n",
       "2: key '_LongIconReward' in [Payout] must be a whole number from 0 to 1000000 (found 400000000)"},
      {"hits beyond five cells", "[Payout]\nHits = 6\n",
       "2: key 'Hits' in [Payout] must be a whole number from 0 to 5 (found 6)"},
      {"multiplier nan", "[Payout]\nMultiplier = nan\n",
       "2: key 'Multiplier' in [Payout] must be a finite number of at least 0 (found nan)"},
      {"scatter no symbol", "[GameManager]\nIsScatter = true\nScatterIndex = 4\n",
       "3: key 'ScatterIndex' in [GameManager] must be a symbol code (0, 1, 2, 3, 5, 7, 11, 13, 17, 19 or "
       "23) "
       "(found 4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("range.toml", c.text);
    const MachineLoad load = LoadMachineFile(path);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error, path + ":" + c.expected);
  }
  // The edges of each range are values the game can run.
  const MachineLoad edges = LoadMachineFile(
      Write("edges.toml",
            "[GameManager]\nScatterIndex = 23\n[Payout]\ncount2 = 1000000\nHits = 5\nJackPot = \"\"\n"
            "Multiplier = 0\n[SpinBtn]\n_spinTime = 60\n_reelStopInterval = 0.01\n_betTimes = 0\n"
            "_totalBalance = -0.5\n"));
  // Limits such as 60 s, 1000000, 5 hits and a zero multiplier count as inside, and 23 is the
  // largest symbol code. The balance needs only to be finite, so -0.5 passes.
  EXPECT_TRUE(edges.ok()) << edges.error;
}

TEST_F(MachineFileErrors, SyntaxErrorsAndMissingFiles) {
  const std::string path = Write("syntax.toml", "[GameManager]\nIsAny = \n");
  const MachineLoad load = LoadMachineFile(path);
  ASSERT_FALSE(load.ok());
  // Calling rfind with position 0 tests for a prefix. The file and line are fixed, while the words
  // after them are left open.
  EXPECT_EQ(load.error.rfind(path + ":2: ", 0), 0u) << load.error;
  const MachineLoad missing = LoadMachineFile((dir / "nope.toml").string());
  ASSERT_FALSE(missing.ok());
  // A file that cannot be opened has no line to point at, so the name alone is looked for.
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
  // The file has no name key, so the name comes from the file name without its extension.
  EXPECT_EQ(load.config->name, "Fields");
  EXPECT_EQ(load.config->theme, "Night");
  EXPECT_FLOAT_EQ(load.config->spinBtn._spinTime, 2.0f);
  EXPECT_FLOAT_EQ(load.config->spinBtn._reelStopInterval, 0.5f);
  EXPECT_EQ(load.config->spinBtn._totalBalance, 500.5f);
  EXPECT_EQ(load.config->spinBtn._winCount, (std::array<std::int32_t, 3>{1, 2, 3}));
  // An absent key leaves the optional empty, which keeps "not set" apart from a stored 0.
  EXPECT_FALSE(load.config->spinBtn._freespinCount.has_value());
  MachineScene scene(*load.config);
  EXPECT_TRUE(scene.hub().IsLongIcon);
  EXPECT_FALSE(scene.hub().IsMultiJackpot) << "absent keys keep the defaults";
  EXPECT_EQ(scene.payout().Progress, 4);
  EXPECT_EQ(scene.payout().LongIconReward_, 7);
  EXPECT_EQ(scene.payout().count3[10], 11);
  EXPECT_FLOAT_EQ(scene.payout().Multiplier, 2.0f);
  // IsLongIcon with IsIcon_10 selects the pay table set that starts at 1750, as in the LongIcon10
  // example; LongIcon9 has 3000.
  EXPECT_EQ(scene.payout().mp_Hit5.front(), 1750);
}

}  // namespace
}  // namespace slots

namespace slots {
namespace {

// A value of each field type other than its default, as TOML and as the value it reads to.
struct Sample {
  std::string toml;
  // Takes an untyped address so that one Sample type serves fields of different types. The address
  // must be that of a field of the type the sample was made for, as the cast inside is unchecked.
  std::function<bool(const void*)> holds;  // the field (at this address) holds the value
};
// Called through std::visit with a pointer to a member of S: its type picks the overload and its
// value is never used. A new field type in the variant needs an overload here, or the visit does
// not compile.
template <class S>
struct SampleOf {
  Sample operator()(bool S::*) const {
    return {"true", [](const void* p) { return *static_cast<const bool*>(p); }};
  }
  // 5 lies inside every integer field's range (a symbol code, a count of cells, a counter).
  Sample operator()(std::int32_t S::*) const {
    return {"5", [](const void* p) { return *static_cast<const std::int32_t*>(p) == 5; }};
  }
  Sample operator()(float S::*) const {
    // 2.5 is exact in binary, so comparing with == is sound after the text is parsed.
    return {"2.5", [](const void* p) { return *static_cast<const float*>(p) == 2.5f; }};
  }
  Sample operator()(core::Jackpot S::*) const {
    return {"\"Mega\"",
            [](const void* p) { return *static_cast<const core::Jackpot*>(p) == core::Jackpot::Mega; }};
  }
  // Gives the entries the values 1 to N, so for N = 3 the text is [1, 2, 3]. Distinct values show
  // up entries that are swapped or shifted, which equal ones would hide.
  template <std::size_t N>
  Sample operator()(std::array<std::int32_t, N> S::*) const {
    std::string t = "[";
    for (std::size_t i = 0; i < N; ++i) t += (i ? ", " : "") + std::to_string(i + 1);
    return {t + "]", [](const void* p) {
              const auto& a = *static_cast<const std::array<std::int32_t, N>*>(p);
              for (std::size_t i = 0; i < N; ++i)
                if (a[i] != static_cast<std::int32_t>(i + 1)) return false;
              return true;
            }};
  }
};

// Turns the variant of member pointers into the address of that member in s, for Sample::holds to
// read. The address is valid for as long as s is.
template <class S>
const void* Address(const S& s, const typename core::Field<S>::Ref& ref) {
  return std::visit([&s](auto member) -> const void* { return &(s.*member); }, ref);
}

// Every field of the tables, set alone in a file, reaches its component, and only that field.
TEST_F(MachineFileErrors, EveryTableFieldReachesItsComponentAlone) {
  // One generic check serves both tables: section is the TOML table name, and component picks the
  // part of the scene that receives its values.
  auto check = [this](const char* section, const auto& table, auto component) {
    using S = typename std::remove_cvref_t<decltype(table[0])>::Owner;
    for (std::size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE(std::string(table[i].name));
      using Ref = typename core::Field<S>::Ref;
      const Sample sample = std::visit(SampleOf<S>{}, Ref(table[i].ref));
      // Writes a file with a single key, for instance [Payout] followed by count2 = 5. With one
      // key per file, a value that lands in the wrong field cannot be mistaken for that field's
      // own.
      const std::string path = Write("One.toml", std::string("[") + section + "]\n" +
                                                     std::string(table[i].name) + " = " + sample.toml + "\n");
      const MachineLoad load = LoadMachineFile(path);
      ASSERT_TRUE(load.ok()) << load.error;
      MachineScene scene(*load.config);
      const S& got = component(scene);
      // Static: g++'s optimiser takes a local here for one it may read uninitialised.
      static const S defaults{};
      // Field i must hold the sample and the others their defaults. This has force because a
      // sample differs from the default of its field; a default equal to the sample would hide a
      // field that is never set.
      for (std::size_t k = 0; k < table.size(); ++k) {
        if (k == i) {
          EXPECT_TRUE(sample.holds(Address(got, table[k].ref)));
        } else {
          const bool same =
              std::visit([&](auto member) { return got.*member == defaults.*member; }, table[k].ref);
          EXPECT_TRUE(same) << table[k].name << " changed as well";
        }
      }
      const std::string wrong =
          Write("Wrong.toml", std::string("[") + section + "]\n" + std::string(table[i].name) + " = {}\n");
      EXPECT_FALSE(LoadMachineFile(wrong).ok()) << "a table is no value of any field";
    }
  };
  check("GameManager", core::kFlagFields,
        [](MachineScene& s) -> const core::MachineFlags& { return s.hub(); });
  check("Payout", core::kStateFields,
        [](MachineScene& s) -> const core::FeatureState& { return s.payout(); });
}

// A value no field can hold in the game's arithmetic, for every numeric field of the tables:
// the largest 32-bit integer (in every entry of an array) and a float that is not a number.
template <class S>
struct Extreme {
  // An empty text means the type has no numeric extreme; the test skips such fields.
  std::string operator()(bool S::*) const { return {}; }
  std::string operator()(core::Jackpot S::*) const { return {}; }
  // The largest value that still fits the type, so the type check lets it through and the range
  // check has to refuse it.
  std::string operator()(std::int32_t S::*) const { return "2147483647"; }
  std::string operator()(float S::*) const { return "nan"; }
  // Fills all the entries, so N = 3 gives the number three times and an error is due at whichever
  // entry is checked first.
  template <std::size_t N>
  std::string operator()(std::array<std::int32_t, N> S::*) const {
    std::string t = "[";
    for (std::size_t i = 0; i < N; ++i) t += (i ? ", " : "") + std::string("2147483647");
    return t + "]";
  }
};

TEST_F(MachineFileErrors, EveryNumericFieldHasARange) {
  auto check = [this](const char* section, const auto& table) {
    using S = typename std::remove_cvref_t<decltype(table[0])>::Owner;
    for (const auto& field : table) {
      const std::string value = std::visit(Extreme<S>{}, typename core::Field<S>::Ref(field.ref));
      if (value.empty()) continue;
      SCOPED_TRACE(std::string(field.name));
      const std::string path = Write("Extreme.toml", std::string("[") + section + "]\n" +
                                                         std::string(field.name) + " = " + value + "\n");
      const MachineLoad load = LoadMachineFile(path);
      EXPECT_FALSE(load.ok());
      EXPECT_EQ(load.error.rfind(path + ":2: key '" + std::string(field.name) + "'", 0), 0u) << load.error;
    }
  };
  check("GameManager", core::kFlagFields);
  check("Payout", core::kStateFields);
}

TEST_F(MachineFileErrors, JackpotMustBeAJackpotName) {
  // Huge has the right type, a string, but is not among the jackpot names, so the name check has
  // to refuse it.
  const MachineLoad load = LoadMachineFile(Write("J.toml", "[Payout]\nJackPot = \"Huge\"\n"));
  ASSERT_FALSE(load.ok());
  EXPECT_NE(load.error.find("must be a jackpot name"), std::string::npos) << load.error;
  const MachineLoad mega = LoadMachineFile(Write("M.toml", "[Payout]\nJackPot = \"Mega\"\n"));
  ASSERT_TRUE(mega.ok()) << mega.error;
  MachineScene scene(*mega.config);
  EXPECT_EQ(scene.payout().JackPot, "Mega");
}

}  // namespace
}  // namespace slots
