// The one durable writer, for content made while it is written: whatever step fails, or wherever
// the writer stops, the target holds its old bytes or its new ones whole, never a mix, and a
// failure leaves no temporary file and names the step.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "storage/AtomicFile.h"
#include "support/TempDir.h"

namespace slots::storage {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Content of n bytes made in pieces of 1000, as a log's rows are.
Bytes Content(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 31);
  return b;
}
bool Stream(const Bytes& content, const Append& append) {
  for (std::size_t at = 0; at < content.size(); at += 1000) {
    const std::size_t n = std::min<std::size_t>(1000, content.size() - at);
    if (!append(std::span(content).subspan(at, n))) return false;
  }
  return true;
}

// Each call of a step is numbered; the chosen one fails with "no space left", and from then on
// `onStep` sees every step before it happens (a test looks at the disk there).
class Steps : public FileOps {
 public:
  int failAt = -1;
  std::function<void()> onStep;
  int count = 0;
  int Open(const char* p, int f, mode_t m) override { return Step() ? FileOps::Open(p, f, m) : -1; }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    return Step() ? FileOps::Write(fd, d, n) : -1;
  }
  int Fsync(int fd) override { return Step() ? FileOps::Fsync(fd) : -1; }
  int Close(int fd) override { return Step() ? FileOps::Close(fd) : (FileOps::Close(fd), -1); }
  int Rename(const char* a, const char* b) override { return Step() ? FileOps::Rename(a, b) : -1; }

 private:
  bool Step() {
    if (onStep) onStep();
    if (count++ == failAt) {
      errno = ENOSPC;
      return false;
    }
    return true;
  }
};

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override { SetFileOpsForTests(nullptr); }
  [[nodiscard]] std::vector<fs::path> Temporaries() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp.") != std::string::npos) found.push_back(e.path());
    return found;
  }
  const slots::testing::TempDir dir_{"storage"};
  const std::string target_ = (dir_ / "log.csv").string();
};

// Larger than the writer's buffer, so the content goes out in several writes.
constexpr std::size_t kLarge = 200 * 1000;

TEST_F(AtomicFileTest, AStreamArrivesWholeAndReplacesTheOldFile) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target_, Content(10, 1), error)) << error;
  const Bytes content = Content(kLarge, 7);
  ASSERT_TRUE(WriteStreamAtomically(
      target_, [&](const Append& a) { return Stream(content, a); }, error))
      << error;
  EXPECT_EQ(Read(target_), content);
  EXPECT_TRUE(Temporaries().empty());
  // An empty stream makes an empty file.
  ASSERT_TRUE(WriteStreamAtomically(
      target_, [](const Append&) { return true; }, error))
      << error;
  EXPECT_TRUE(Read(target_).empty());
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndNamesTheStep) {
  std::string error;
  const Bytes old = Content(10, 1), content = Content(kLarge, 7);
  ASSERT_TRUE(WriteFileAtomically(target_, old, error)) << error;
  // How many steps a whole write takes.
  Steps counting;
  SetFileOpsForTests(&counting);
  ASSERT_TRUE(WriteStreamAtomically(
      target_, [&](const Append& a) { return Stream(content, a); }, error));
  SetFileOpsForTests(nullptr);
  ASSERT_TRUE(WriteFileAtomically(target_, old, error)) << error;
  const int steps = counting.count;  // ..., rename, open folder, sync folder, close folder
  ASSERT_GT(steps, 8);
  for (int failAt = 0; failAt < steps - 1; ++failAt) {
    SCOPED_TRACE("failing step " + std::to_string(failAt));
    Steps ops;
    ops.failAt = failAt;
    SetFileOpsForTests(&ops);
    error.clear();
    EXPECT_FALSE(WriteStreamAtomically(
        target_, [&](const Append& a) { return Stream(content, a); }, error));
    SetFileOpsForTests(nullptr);
    EXPECT_NE(error.find("cannot "), std::string::npos) << error;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_TRUE(Temporaries().empty());
    // Up to the rename the old file stands; after it only the folder sync failed, so the new
    // content is in place but not known to be durable, which is still a failure.
    const bool renamed = failAt >= steps - 3;
    EXPECT_EQ(Read(target_), renamed ? content : old);
    ASSERT_TRUE(WriteFileAtomically(target_, old, error)) << error;
  }
}

TEST_F(AtomicFileTest, WhereverTheWriterStopsTheTargetIsOldOrNewWhole) {
  std::string error;
  const Bytes old = Content(10, 1), content = Content(kLarge, 7);
  ASSERT_TRUE(WriteFileAtomically(target_, old, error)) << error;
  Steps ops;
  int sawOld = 0, sawNew = 0;
  ops.onStep = [&] {
    const Bytes now = Read(target_);
    if (now == old)
      ++sawOld;
    else if (now == content)
      ++sawNew;
    else
      ADD_FAILURE() << "the target is torn before step " << ops.count;
  };
  SetFileOpsForTests(&ops);
  ASSERT_TRUE(WriteStreamAtomically(
      target_, [&](const Append& a) { return Stream(content, a); }, error))
      << error;
  SetFileOpsForTests(nullptr);
  EXPECT_GT(sawOld, 4);  // open, the writes, the sync, the close, the rename
  EXPECT_EQ(sawNew, 3);  // the folder's open, sync and close
}

TEST_F(AtomicFileTest, ABodyThatGivesUpFailsTheWriteAndKeepsTheOldFile) {
  std::string error;
  const Bytes old = Content(10, 1);
  ASSERT_TRUE(WriteFileAtomically(target_, old, error)) << error;
  EXPECT_FALSE(WriteStreamAtomically(
      target_, [](const Append& a) { return a(Content(5000, 3)) && false; }, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(Read(target_), old);
  EXPECT_TRUE(Temporaries().empty());
}

}  // namespace
}  // namespace slots::storage
