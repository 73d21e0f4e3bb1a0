// The account saved through the writer's thread: saves handed over one after another reach the
// disk in their order with their generations, a load reads only once they are there, and a
// save that fails there is told to the player once it is known.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "account/AccountFolder.h"
#include "account/AccountSide.h"
#include "account/Game.h"
#include "account/Level.h"
#include "account/SaveLoad.h"
#include "engine/Application.h"
#include "storage/WriteQueue.h"

namespace {

using namespace std::chrono_literals;
using slots::Game;
using slots::SaveLoad;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AccountWriter : public slots::testing::AccountFolderTest {
 protected:
  AccountWriter() : AccountFolderTest("account_writer") {}
  void SetUp() override {
    AccountFolderTest::SetUp();
    slots::storage::Writes().Start();
  }
  void TearDown() override {
    EXPECT_TRUE(slots::storage::Writes().Stop(10s));
    AccountFolderTest::TearDown();
  }
};

TEST_F(AccountWriter, SavesHandedOverReachTheDiskInOrderAndALoadWaitsForThem) {
  slots::Level& lv = Game::current().lv;
  constexpr int kSaves = 40;
  for (int i = 1; i <= kSaves; ++i) {
    lv.UpdateFromLoad(1, 1, static_cast<float>(1000 * i), 0, static_cast<float>(i));
    EXPECT_TRUE(SaveLoad::Save()) << "handed over";
    if (i % 10 == 0) SaveLoad::MarkShown(static_cast<std::uint64_t>(i));
  }
  EXPECT_EQ(SaveLoad::Generation(), static_cast<std::uint64_t>(kSaves)) << "numbered as handed over";
  // A new run reads what the last save wrote: the load waits for the queue first.
  slots::detail::ResetAccountForTests();
  SaveLoad::Load();
  EXPECT_EQ(Game::current().lv.balance, 1000.0f * kSaves);
  std::string error;
  const auto side = slots::DecodeSide(ReadFile(SaveLoad::SidePath()), error);
  ASSERT_TRUE(side) << error;
  EXPECT_EQ(side->account.generation, static_cast<std::uint64_t>(kSaves));
  EXPECT_EQ(side->account.balance, 1000 * kSaves);
  EXPECT_EQ(side->shown, static_cast<std::uint64_t>(kSaves));
}

TEST_F(AccountWriter, ASaveThatFailsOnTheWritersThreadIsToldWhenDelivered) {
  // The save's path runs through a file: nothing can be written there.
  std::ofstream(dir_ / "blocked") << "x";
  engine::Application::SetDataDir((dir_ / "blocked" / "data").string());
  EXPECT_TRUE(SaveLoad::Save()) << "handed over; its result is not known yet";
  ASSERT_TRUE(slots::storage::Writes().Drain(10s));
  const auto notice = SaveLoad::TakeNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->title, "Your progress could not be saved");
}

}  // namespace
