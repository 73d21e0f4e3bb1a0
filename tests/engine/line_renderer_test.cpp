// The animated line renderer's dash pattern: which pieces of a line are drawn, the pattern
// running on from one segment into the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/LineRenderer.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

// Records the lines one frame drew, as their start and end x (every test line is horizontal).
class Lines : public IRenderBackend {
 public:
  std::vector<std::pair<float, float>> drawn;
  void BeginFrame() override { drawn.clear(); }
  void DrawSprite(const Sprite&, Rect, float) override {}
  void DrawRect(Rect, Color, float, float) override {}
  void DrawText(std::string_view, Rect, float, Color, TextAlign, bool) override {}
  void DrawLine(Vec2 a, Vec2 b, float, Color) override { drawn.emplace_back(a.x, b.x); }
  void DrawArc(Vec2, float, float, float, float, Color) override {}
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return false; }
};

struct DashCase {
  const char* name;
  std::vector<float> xs;  // the points along y = 0
  std::vector<float> dash;
  std::vector<std::pair<float, float>> drawn;
};

TEST(LineDash, OnlyTheDrawnPiecesOfThePatternAreDrawn) {
  const DashCase kCases[] = {
      {"solid", {0, 100}, {}, {{0, 100}}},
      {"dash and gap", {0, 100}, {20, 10}, {{0, 20}, {30, 50}, {60, 80}, {90, 100}}},
      {"dash, gap, dot, gap", {0, 60}, {20, 10, 4, 10}, {{0, 20}, {30, 34}, {44, 60}}},
      {"the pattern runs on into the next segment", {0, 25, 50}, {20, 10}, {{0, 20}, {30, 50}}},
      {"a segment inside one dash", {0, 5, 15}, {20, 10}, {{0, 5}, {5, 15}}},
      {"a pattern with a zero is drawn solid", {0, 100}, {20, 0}, {{0, 100}}},
      {"a single length is drawn solid", {0, 100}, {20}, {{0, 100}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    Scene scene("Lines");
    auto& line = scene.CreateObject("Line").AddComponent<AnimatedLineRenderer>();
    line.dash = c.dash;
    for (const float x : c.xs) ASSERT_TRUE(line.AddPoint({x, 0, 0}, 0.0f));
    rt.Step(0.1f);  // every segment fully grown
    Lines b;
    b.BeginFrame();
    line.Render(b);
    ASSERT_EQ(b.drawn.size(), c.drawn.size());
    for (std::size_t i = 0; i < b.drawn.size(); ++i) {
      EXPECT_NEAR(b.drawn[i].first, c.drawn[i].first, 1e-3) << i;
      EXPECT_NEAR(b.drawn[i].second, c.drawn[i].second, 1e-3) << i;
    }
  }
}

}  // namespace
}  // namespace engine
