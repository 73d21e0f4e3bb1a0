// Where the debug log's lines go: with a sink (the browser's console) every echoed line reaches
// it marked as a warning or not, nothing reaches it when neither the echo nor the warnings are
// on, and without the echo only warnings pass.
#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::vector<std::pair<std::string, bool>> g_seen;
void Record(std::string_view line, bool warning) { g_seen.emplace_back(std::string(line), warning); }

class DebugSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    Debug::SetSink(&Record);
  }
  void TearDown() override {
    Debug::SetSink(nullptr);
    Debug::SetEcho(false);
    Debug::ShowWarnings(false);
  }
};

TEST_F(DebugSinkTest, LinesReachTheSinkAsTheEchoAndTheWarningsAllow) {
  struct Case {
    bool echo, warnings;
    std::vector<std::pair<std::string, bool>> want;
  };
  const std::vector<Case> cases{
      {true, true, {{"a line", false}, {"a fault", true}}},
      {true, false, {{"a line", false}, {"a fault", true}}},
      {false, true, {{"a fault", true}}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    Debug::SetEcho(c.echo);
    Debug::ShowWarnings(c.warnings);
    Debug::Log("a line");
    Debug::Warn("a fault");
    EXPECT_EQ(g_seen, c.want) << "echo " << c.echo << ", warnings " << c.warnings;
    EXPECT_TRUE(Debug::Contains("a line"));  // kept for the tests whatever is shown
  }
}

}  // namespace
}  // namespace engine
