// The pictures a build without cairo asks for (by sprite name and size) are exactly the ones
// slots-art writes from the drawn artwork: one PNG per sprite, of the sprite's size.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Shell.h"
#include "render/Artwork.h"
#include "support/TempDir.h"

namespace {

// Width and height from a PNG file's header; {0, 0} when it is no PNG.
std::array<std::uint32_t, 2> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return {0, 0};
  if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
  };
  return {be(16), be(20)};
}

TEST(ArtExportTest, EverySpriteThePageDrawsIsExportedAtItsSize) {
  const slots::testing::TempDir scratch("art-export");
  const std::filesystem::path dir = scratch / "art";  // the tool makes the folder it is given
  const std::string command = std::string("'") + SLOTS_ART_TOOL + "' '" + dir.string() + "'";
  const slots::e2e::ShellResult run = slots::e2e::RunShell(command);
  ASSERT_EQ(run.status, 0) << command << "\n" << run.err;

  std::vector<engine::SpritePtr> wanted{slots::render::SoundOnSprite(), slots::render::SoundOffSprite()};
  for (std::string_view set : slots::render::kArtSets) {
    const auto& art = slots::render::ArtFor(set);
    wanted.insert(wanted.end(), art.symbols.begin(), art.symbols.end());
    wanted.push_back(art.background);
  }
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, wanted.size());
  for (const auto& sp : wanted) {
    ASSERT_TRUE(sp);
    EXPECT_TRUE(sp->pixels.empty()) << sp->name << ": this build shows pictures, it draws none";
    const auto size = PngSize(dir / (sp->name + ".png"));
    EXPECT_EQ(size[0], static_cast<std::uint32_t>(sp->width)) << sp->name;
    EXPECT_EQ(size[1], static_cast<std::uint32_t>(sp->height)) << sp->name;
  }
}

// The installed page's icons and colours: each PNG at the size the manifest names, and the two
// colours as #rrggbb lines.
TEST(ArtExportTest, AppModeWritesTheIconsAndTheColours) {
  const slots::testing::TempDir scratch("art-export-app");
  const std::filesystem::path dir = scratch / "app";
  const std::string command = std::string("'") + SLOTS_ART_TOOL + "' --app '" + dir.string() + "'";
  const slots::e2e::ShellResult run = slots::e2e::RunShell(command);
  ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
  const std::vector<std::pair<std::string, std::uint32_t>> icons{{"icon-192.png", 192},
                                                                 {"icon-512.png", 512},
                                                                 {"icon-maskable-512.png", 512},
                                                                 {"apple-touch-icon.png", 180}};
  for (const auto& [file, size] : icons) {
    const auto got = PngSize(dir / file);
    EXPECT_EQ(got[0], size) << file;
    EXPECT_EQ(got[1], size) << file;
  }
  std::ifstream in(dir / "colours.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two lines, "theme #rrggbb" and "background #rrggbb" (no std::regex: GCC 12 warns inside it
  // under the sanitizers).
  auto colour = [](const std::string& line, const std::string& name) {
    if (line.size() != name.size() + 8 || line.compare(0, name.size() + 2, name + " #") != 0) return false;
    return line.find_first_not_of("0123456789abcdef", name.size() + 2) == std::string::npos;
  };
  std::istringstream lines(text);
  std::string theme, background, rest;
  std::getline(lines, theme);
  std::getline(lines, background);
  EXPECT_TRUE(colour(theme, "theme") && colour(background, "background") && !std::getline(lines, rest) &&
              text.back() == '\n')
      << text;
}

TEST(ArtExportTest, ThemeNamesFallBackToTheMenuSet) {
  EXPECT_EQ(slots::render::ArtSetFor("Night"), "Night");
  EXPECT_EQ(slots::render::ArtSetFor("menu"), "Menu");
  EXPECT_EQ(slots::render::SymbolSpriteName("DayRPG", 4), "DayRPG/5");
  EXPECT_EQ(&slots::render::ArtFor("Evening"), &slots::render::ArtFor("Evening"));
}

}  // namespace
