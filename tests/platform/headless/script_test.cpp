/*
 * Feeds short scripts through ParseScript from string streams and checks the commands, or the
 * error, that come back. Two tests take well-formed scripts and assert an empty error before
 * looking at the commands, one covering order and arguments, the other pointer commands. The last
 * puts one bad line among good ones and searches the error for its line number and a reason.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/Headless.h"

namespace slots::platform {
namespace {

using K = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandInTimeOrderSkippingBlanksAndComments) {
  std::istringstream in(
      "# a journey\n"
      "\n"
      "0.5 tap Play\n"
      "  2 press Spin  \n"
      "1.25 type Bet 250\n"
      "3 release Spin\n"
      "3 key Space\n"
      "4 screenshot shots/my machine.png\n"
      "5 quit\n");
  const Script s = ParseScript(in);
  ASSERT_EQ(s.error, "");
  struct Want {
    double time;
    K kind;
    std::string name, text;
    int line;
  };
  const Want kWant[] = {{0.5, K::Tap, "Play", "", 3}, {1.25, K::Type, "Bet", "250", 5},
                        {2, K::Press, "Spin", "", 4}, {3, K::Release, "Spin", "", 6},
                        {3, K::Key, "Space", "", 7},  {4, K::Screenshot, "shots/my machine.png", "", 8},
                        {5, K::Quit, "", "", 9}};
  // Stops here on a wrong count, so the loop can't index past a shorter list.
  ASSERT_EQ(s.commands.size(), std::size(kWant));
  for (std::size_t i = 0; i < std::size(kWant); ++i) {
    EXPECT_EQ(s.commands[i].time, kWant[i].time) << i;
    EXPECT_EQ(s.commands[i].kind, kWant[i].kind) << i;
    EXPECT_EQ(s.commands[i].name, kWant[i].name) << i;
    EXPECT_EQ(s.commands[i].text, kWant[i].text) << i;
    EXPECT_EQ(s.commands[i].line, kWant[i].line) << i;
  }
}

// A finger: at a canvas point or at the centre of an object, and taken away by a cancel.
TEST(Script, ReadsAFingersDownMoveUpAndCancel) {
  std::istringstream in("1 down 360 1100.5\n2 move Back\n3 up -4 7\n4 cancel\n");
  const Script s = ParseScript(in);
  ASSERT_EQ(s.error, "");
  struct Want {
    K kind;
    std::string name;
    float x, y;
  };
  // A point fills x and y and leaves the name empty; an object name leaves both at 0.
  const Want kWant[] = {
      {K::Down, "", 360, 1100.5f}, {K::Move, "Back", 0, 0}, {K::Up, "", -4, 7}, {K::Cancel, "", 0, 0}};
  ASSERT_EQ(s.commands.size(), std::size(kWant));
  for (std::size_t i = 0; i < std::size(kWant); ++i) {
    EXPECT_EQ(s.commands[i].kind, kWant[i].kind) << i;
    EXPECT_EQ(s.commands[i].name, kWant[i].name) << i;
    EXPECT_EQ(s.commands[i].x, kWant[i].x) << i;
    EXPECT_EQ(s.commands[i].y, kWant[i].y) << i;
  }
}

TEST(Script, AMalformedLineIsAnErrorNamingIt) {
  const std::pair<const char*, const char*> kCases[] = {
      {"soon tap Play", "the time \"soon\""},
      {"-1 tap Play", "the time \"-1\""},
      {"1s tap Play", "the time \"1s\""},
      {"1 jump Play", "unknown command \"jump\""},
      {"1", "a command is missing"},
      {"1 tap", "needs an object name"},
      {"1 tap Play About", "takes one argument"},
      {"1 quit now", "takes no argument"},
      {"1 screenshot", "needs a file"},
      {"1 type", "needs an object name"},
      {"1 down", "needs a canvas point (x y) or an object name"},
      {"1 move 5", "needs a canvas point (x y) or an object name"},
      {"1 up 5 6 7", "needs a canvas point (x y) or an object name"},
      {"1 down 5 x", "needs a canvas point (x y) or an object name"},
      {"1 cancel now", "takes no argument"},
  };
  for (const auto& [line, why] : kCases) {
    // The bad line is always third, after a comment that must still be counted, and the valid quit
    // after it must not clear the error.
    std::istringstream in(std::string("0 tap Play\n# fine so far\n") + line + "\n2 quit\n");
    const Script s = ParseScript(in);
    EXPECT_NE(s.error.find("script line 3"), std::string::npos) << line << ": " << s.error;
    EXPECT_NE(s.error.find(why), std::string::npos) << line << ": " << s.error;
  }
}

}  // namespace
}  // namespace slots::platform
