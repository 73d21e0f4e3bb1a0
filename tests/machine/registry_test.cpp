// The registry of machines: which files of a folder become machines, in which order, and what a
// file that cannot be played or cannot be reached comes to.
#include "machine/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace slots {
namespace {

namespace fs = std::filesystem;

// Checks MachineRegistry by reading folders of .toml files and comparing machine order, lookups by
// name and the problem list with fixed expectations. One test reads the machines folder of the
// source tree. The fixture tests write small files into a temporary folder first, since the
// registry is filled by the single call to Read. Names reduces entries to their names, so one
// comparison covers content and order, for Read as well as for ToolMachines.
std::vector<std::string> Names(const std::vector<MachineEntry>& machines) {
  std::vector<std::string> names;
  for (const auto& m : machines) names.push_back(m.name);
  return names;
}

TEST(MachineRegistry, TheGamesMachinesInTheirOrderWithoutTheExamples) {
  const std::string folder = fs::path(SLOTS_SOURCE_DIR) / "machines";
  const MachineRegistry registry = MachineRegistry::Read(folder);
  const std::vector<std::string> names = Names(registry.machines());
  // At least three names are needed before the slice begin() + 3 below is valid; further machines
  // after these three are allowed.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"Evening", "Night", "DayRPG"}));
  EXPECT_TRUE(registry.problems().empty());
  for (const char* name : {"Evening", "Night", "DayRPG"}) {
    SCOPED_TRACE(name);
    const MachineEntry& m = *registry.Find(name);
    EXPECT_TRUE(m.error.empty()) << m.error;
    EXPECT_EQ(m.theme, m.name);
    EXPECT_FALSE(m.tagline.empty());
    EXPECT_TRUE(m.rtp.has_value());
    // Compared as paths, not strings, so a doubled separator would make no difference.
    EXPECT_EQ(fs::path(m.file), fs::path(folder) / (m.name + ".toml"));
  }
  const MachineEntry* day = registry.Find("DayRPG");
  ASSERT_NE(day, nullptr);
  // Name, title and spoken form are three different texts here (DayRPG, DAY RPG, Day RPG), so a
  // field filled from the wrong key shows up.
  EXPECT_EQ(day->title, "DAY RPG");
  EXPECT_EQ(day->spoken, "Day RPG");
  EXPECT_EQ(registry.Find("AnyMix"), nullptr) << "an example is no machine of the selection";
  // The tools know the examples too, after the game's machines, each group by name.
  const std::vector<std::string> tools = Names(ToolMachines(folder));
  // The registry keeps the play order, while the tools list by name, so a sorted copy is what
  // their first part must equal.
  std::vector<std::string> game = names;
  std::sort(game.begin(), game.end());
  // With exactly five more entries, the two slices below meet without gap or overlap and cover the
  // whole list.
  ASSERT_EQ(tools.size(), game.size() + 5);
  EXPECT_EQ(std::vector<std::string>(tools.begin(), tools.begin() + static_cast<std::ptrdiff_t>(game.size())),
            game);
  // Names compare character by character, not as numbers: LongIcon10 comes before LongIcon9
  // because '1' sorts before '9'.
  EXPECT_EQ(std::vector<std::string>(tools.end() - 5, tools.end()),
            (std::vector<std::string>{"AnyMix", "CountMode", "LongIcon10", "LongIcon9", "Star"}));
}

class RegistryFolder : public ::testing::Test {
 protected:
  testing::TempDir dir{"registry"};
  // An ofstream creates no folders, so examples must exist before a test writes a file into it.
  void SetUp() override { fs::create_directories(dir / "examples"); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before Read
  // opens the file.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
};

TEST_F(RegistryFolder, OrderThenNameAndTheDefaultsOfAPlainFile) {
  Write("Zeta.toml", "order = 1\n");
  Write("Beta.toml", "");
  Write("Alpha.toml", "");
  // The name key replaces the file's stem: this machine is listed and found as Middle, not as Mid.
  Write("Mid.toml", "name = \"Middle\"\ntheme = \"Night\"\norder = 2\n");
  Write("notes.txt", "not a machine");
  Write("examples/Example.toml", "");
  // A directory with a matching extension must not be taken for a machine file.
  fs::create_directories(dir / "Folder.toml");
  const MachineRegistry registry = MachineRegistry::Read(dir.string());
  // Orders 1 and 2 come first, then the two files without an order, by name.
  EXPECT_EQ(Names(registry.machines()), (std::vector<std::string>{"Zeta", "Middle", "Alpha", "Beta"}));
  const MachineEntry* plain = registry.Find("Beta");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->theme, "Beta");
  EXPECT_EQ(plain->title, "Beta");
  EXPECT_EQ(plain->spoken, "Beta");
  EXPECT_EQ(plain->tagline, "");
  EXPECT_FALSE(plain->rtp.has_value());
  EXPECT_EQ(registry.Find("Middle")->theme, "Night");
  // Here the order key has no effect: Zeta, first in the registry, is last of its group, and
  // Example follows although E sorts before M.
  EXPECT_EQ(Names(ToolMachines(dir.string())),
            (std::vector<std::string>{"Alpha", "Beta", "Middle", "Zeta", "Example"}));
}

TEST_F(RegistryFolder, ADamagedFileStaysListedAndAnUnreachableOneIsNamed) {
  Write("Broken.toml", "[SpinBtn]\n_spinTime = nan\n");
  Write("Start.toml", "");
  Write("First.toml", "name = \"Same\"\n");
  Write("Second.toml", "name = \"Same\"\n");
  Write("Empty.toml", "name = \"\"\n");
  Write("Spaced.toml", "name = \"Late Night\"\n");
  const MachineRegistry registry = MachineRegistry::Read(dir.string());
  // Six files give two machines and four problems; a file with a bad value keeps its place in the
  // list and carries its own error.
  EXPECT_EQ(Names(registry.machines()), (std::vector<std::string>{"Broken", "Same"}));
  EXPECT_NE(registry.Find("Broken")->error.find(":2: key '_spinTime'"), std::string::npos)
      << "its scene tells why it cannot be played";
  // Of two files claiming one name, the first by file name keeps it and the other becomes a
  // problem.
  EXPECT_EQ(fs::path(registry.Find("Same")->file).filename(), "First.toml");
  const auto& problems = registry.problems();
  // A fatal check, because the four entries are indexed below; they come in file name order.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("Empty.toml: the machine's name \"\" is not 1 to 64 letters"), std::string::npos)
      << problems[0];
  EXPECT_NE(problems[1].find("Second.toml: the machine \"Same\" is already"), std::string::npos)
      << problems[1];
  EXPECT_NE(problems[2].find("Spaced.toml: the machine's name \"Late Night\" is not"), std::string::npos)
      << problems[2];
  EXPECT_NE(problems[3].find("Start.toml: the machine cannot be named \"Start\""), std::string::npos)
      << problems[3];
}

TEST_F(RegistryFolder, AMissingFolderHasNoMachines) {
  const MachineRegistry registry = MachineRegistry::Read((dir / "nowhere").string());
  EXPECT_TRUE(registry.machines().empty());
  EXPECT_TRUE(registry.problems().empty());
}

}  // namespace
}  // namespace slots
