// The spin log is written through the storage writer: a failure the storage hooks make at any
// step fails the log's write, keeps the old log and is reported; otherwise the rows arrive whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Debug.h"
#include "spin/CsvFile.h"
#include "storage/AtomicFile.h"
#include "support/TempDir.h"

namespace slots::detail {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// Fails the chosen step (open, a write, sync, close, rename, ...) with "no space left".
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

TEST(CsvFile, TheLogGoesThroughTheStorageWriterAndKeepsTheOldLogOnAnyFailure) {
  const slots::testing::TempDir dir("csv");
  const std::string path = (dir / "Saved_CSV.csv").string();
  std::string rows;
  for (int i = 0; i < 5000; ++i) rows += std::to_string(i) + ",25,0,0.00 %\n";  // several buffers
  const auto body = [&](std::FILE* f) { return std::fwrite(rows.data(), 1, rows.size(), f) == rows.size(); };
  ASSERT_TRUE(WriteTextFileAtomically(path, [](std::FILE* f) { return std::fputs("old\n", f) >= 0; }));
  // Steps: open the temporary file, its writes, sync, rename.
  for (int step : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE("failing step " + std::to_string(step));
    FailAt ops(step);
    storage::SetFileOpsForTests(&ops);
    engine::Debug::Clear();
    const bool written = WriteTextFileAtomically(path, body);
    storage::SetFileOpsForTests(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(path), "old\n");
    ASSERT_FALSE(engine::Debug::Lines().empty());
    EXPECT_EQ(engine::Debug::Lines().back().rfind("Spin log not written to " + path + ": ", 0), 0u);
    EXPECT_NE(engine::Debug::Lines().back().find("No space left on device"), std::string::npos);
  }
  ASSERT_TRUE(WriteTextFileAtomically(path, body));
  EXPECT_EQ(Read(path), rows);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "Saved_CSV.csv");
}

}  // namespace
}  // namespace slots::detail
