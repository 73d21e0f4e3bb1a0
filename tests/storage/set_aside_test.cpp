// Setting a damaged file aside: each one keeps its own name and bytes, and a failed rename says
// why and leaves nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "storage/SetAside.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

TEST(SetAside, FilesDamagedInTheSameSecondEachKeepTheirOwnName) {
  const slots::testing::TempDir dir("aside");
  const std::string path = (dir / "recall-Night.bin").string();
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    std::ofstream(path) << "damaged " << i;
    std::string error;
    const auto aside = slots::storage::SetAside(path, error);
    ASSERT_TRUE(aside) << error;
    EXPECT_TRUE(aside->starts_with(path + ".damaged-")) << *aside;
    EXPECT_EQ(Read(*aside), "damaged " + std::to_string(i));
    EXPECT_FALSE(fs::exists(path));
    names.insert(*aside);
  }
  EXPECT_EQ(names.size(), 3u) << "a later file replaced an earlier one";

  std::string error;
  EXPECT_FALSE(slots::storage::SetAside((dir / "missing").string(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
