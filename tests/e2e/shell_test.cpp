// The one way the tests run programs: what a command reads and prints, and how it ended.
#include "e2e/Shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Runs small commands through RunShell and checks the exit status and the two captured streams,
// first for a table of commands and then for a run in a given folder. Each table row pairs a
// command and its options with the whole result expected.
TEST(Shell, CatchesWhatACommandReadsPrintsAndHowItEnded) {
  struct Case {
    const char* name;
    std::string command;
    slots::e2e::ShellOptions options;
    int status;
    std::string out, err;
  };
  // The second option, when true, sends errors into the output in the order written, so err stays
  // empty. A command ended by a signal has no exit code and reports -1.
  const Case cases[] = {
      {"both streams apart", "echo out; echo err >&2; exit 3", {}, 3, "out\n", "err\n"},
      {"standard input", "tr a-z A-Z", {"grid\n", false}, 0, "GRID\n", ""},
      {"no input given reads nothing", "wc -c", {}, 0, "0\n", ""},
      {"errors in order with the output", "echo a; echo b >&2; echo c", {"", true}, 0, "a\nb\nc\n", ""},
      {"every part of a pipeline", "(echo x >&2; echo) | (read -r l; echo y >&2)", {}, 0, "", "x\ny\n"},
      {"killed by a signal", "kill -9 $$", {}, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const slots::e2e::ShellResult r = slots::e2e::RunShell(c.command, c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Shell, RunsInTheFolderItIsGivenAndLeavesNothingThere) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("slots-shell-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const slots::e2e::ShellResult r = slots::e2e::RunShell(dir, "pwd");
  // The shell may print the path with links resolved, so the expected path is resolved too.
  EXPECT_EQ(r.out, std::filesystem::canonical(dir).string() + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the output was caught outside the test's folder";
  std::filesystem::remove_all(dir);
}

}  // namespace
