// Which frames the runtime wants and what it draws: a still scene wants none and draws none, a
// pause after a rest keeps out of the smoothed frame time, and a changed component redraws only
// the rectangles it covered and covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DisplayList.h"
#include "engine/Runtime.h"
#include "engine/UI.h"

namespace {

using engine::Component;
using engine::Rect;
using engine::Runtime;
using engine::Scene;

// A canvas that keeps its pixels and records how each frame began.
class RetainingBackend final : public engine::IRenderBackend {
 public:
  std::vector<std::string> frames;  // "whole" or "regions"
  std::vector<Rect> regions;        // of the last "regions" frame
  std::vector<std::string> texts;   // drawn since the last frame began
  std::vector<std::string> base;    // drawn into the base layer when it was last made
  // Off by default, so a test that doesn't turn it on sees each layer drawn directly.
  bool cachesBase = false;
  bool inBase = false;
  [[nodiscard]] bool Retains() const override { return true; }
  [[nodiscard]] bool CachesBase() const override { return cachesBase; }
  void BeginBase() override {
    inBase = true;
    // Cleared on each making, so a base made twice still lists its texts once.
    base.clear();
  }
  void EndBase() override { inBase = false; }
  // Leaves a marker in the texts, so a test can tell a copied base from layers drawn again and see
  // where in the frame the copy came.
  void DrawBase() override { texts.push_back("[base]"); }
  void BeginFrame() override {
    frames.push_back("whole");
    texts.clear();
  }
  void BeginRegions(std::span<const Rect> rects) override {
    frames.push_back("regions");
    regions.assign(rects.begin(), rects.end());
    texts.clear();
  }
  void DrawSprite(const engine::Sprite&, Rect, float) override {}
  void DrawRect(Rect, engine::Color, float, float) override {}
  void DrawText(std::string_view utf8, Rect, float, engine::Color, engine::TextAlign, bool) override {
    (inBase ? base : texts).emplace_back(utf8);
  }
  void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
  void DrawArc(engine::Vec2, float, float, float, float, engine::Color) override {}
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return true; }
};

// Moves on its own clock for `left` seconds, counting in Update.
class Countdown : public Component {
 public:
  float left = 0;
  void Update() override { left -= engine::Time::deltaTime(); }
  // Zero asks for a frame at once and kNoFrame for none, so the runtime can rest as soon as left
  // reaches zero or less.
  [[nodiscard]] double NextFrameIn() const override { return left > 0 ? 0.0 : engine::kNoFrame; }
};

class Sleeper : public Component {
 public:
  bool woke = false;
  void Begin(float seconds) { StartCoroutine("Sleep", Sleep(seconds)); }

 private:
  engine::Routine Sleep(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    woke = true;
  }
};

// True only if a single rectangle contains r whole; an r covered by two rectangles together gives
// false.
bool Covers(const std::vector<Rect>& rects, Rect r) {
  for (const Rect& d : rects)
    if (d.x <= r.x && d.y <= r.y && d.x + d.w >= r.x + r.w && d.y + d.h >= r.y + r.h) return true;
  return false;
}

class FrameTest : public ::testing::Test {
 protected:
  // The labels sit at y 10, 110 and 210 and are 50 high, so gaps of 50 units keep a change in one
  // from touching the others. The pointers in labels are filled while the scene loads and refer to
  // components that belong to its objects.
  void SetUp() override {
    rt.RegisterScene("Labels", [this](Scene& s) {
      for (int i = 0; i < 3; ++i) {
        auto& o = s.CreateObject("label" + std::to_string(i));
        o.rect = {10, 10 + 100.0f * static_cast<float>(i), 200, 50};
        labels.push_back(&o.AddComponent<engine::Text>());
        labels.back()->text = "text " + std::to_string(i);
      }
      s.CreateObject("clock").AddComponent<Countdown>();
      s.CreateObject("sleeper").AddComponent<Sleeper>();
    });
    rt.SetBackend(&canvas);
    rt.LoadScene("Labels");
  }
  Countdown& Clock() { return *rt.ActiveScene()->Find("clock")->GetComponent<Countdown>(); }
  Sleeper& Sleep() { return *rt.ActiveScene()->Find("sleeper")->GetComponent<Sleeper>(); }

  Runtime rt;
  RetainingBackend canvas;
  std::vector<engine::Text*> labels;
};

TEST_F(FrameTest, AStillSceneWantsNoFrameAndDrawsOnlyItsFirst) {
  EXPECT_EQ(rt.NextFrameIn(), 0.0) << "components not started yet";
  for (int i = 0; i < 10; ++i) rt.Step(1.0f / 60);
  EXPECT_EQ(rt.NextFrameIn(), engine::kNoFrame);
  EXPECT_TRUE(rt.resting());
  // Ten steps ran but one frame began: the later steps found nothing changed and did not touch the
  // canvas.
  EXPECT_EQ(canvas.frames, std::vector<std::string>{"whole"});
  EXPECT_EQ(rt.framesDrawn(), 1);
  EXPECT_EQ(canvas.texts, (std::vector<std::string>{"text 0", "text 1", "text 2"}));
  EXPECT_EQ(rt.unaskedChanges(), 0);
}

TEST_F(FrameTest, AChangedLabelRedrawsItsOldAndNewPlaceAndWhatOverlapsThem) {
  rt.Step(1.0f / 60);
  labels[1]->text = "changed";
  // The label moves from x 10 to x 300. The old place must be redrawn as well as the new one, or
  // the old text would stay on a canvas that keeps its pixels.
  labels[1]->gameObject().rect = {300, 110, 200, 50};
  rt.RequestFrame();
  rt.Step(1.0f / 60);
  ASSERT_EQ(canvas.frames.back(), "regions");
  EXPECT_TRUE(Covers(canvas.regions, {10, 110, 200, 50}));
  EXPECT_TRUE(Covers(canvas.regions, {300, 110, 200, 50}));
  EXPECT_FALSE(Covers(canvas.regions, {10, 10, 200, 50})) << "an unchanged label far away is kept";
  EXPECT_EQ(canvas.texts, std::vector<std::string>{"changed"});
  EXPECT_EQ(rt.unaskedChanges(), 0) << "the frame was asked for";
}

TEST_F(FrameTest, AChangeNobodyAskedForIsCounted) {
  rt.Step(1.0f / 60);
  // No RequestFrame follows, so the step finds a change that nothing announced.
  labels[0]->text = "moved on its own";
  rt.Step(1.0f / 60);
  EXPECT_EQ(rt.unaskedChanges(), 1);
}

TEST_F(FrameTest, WithoutRetainingEveryFrameIsDrawnWhole) {
  rt.retained = false;
  for (int i = 0; i < 3; ++i) rt.Step(1.0f / 60);
  EXPECT_EQ(canvas.frames, (std::vector<std::string>{"whole", "whole", "whole"}));
  rt.retained = true;
  rt.Step(1.0f / 60);
  // Still three: with retaining back on, the fourth step had nothing to draw.
  EXPECT_EQ(canvas.frames.size(), 3u);
  rt.Invalidate();
  rt.Step(1.0f / 60);
  EXPECT_EQ(canvas.frames.back(), "whole") << "a backend that lost its pixels gets the whole canvas";
  EXPECT_EQ(canvas.texts.size(), 3u);
}

TEST_F(FrameTest, AComponentOnItsOwnClockKeepsFramesComingUntilItStops) {
  rt.Step(1.0f / 60);
  Clock().left = 0.105f;
  rt.RequestFrame();
  rt.Step(1.0f / 60);
  int frames = 0;
  // The step above already took one count, from 0.105 to about 0.088; six more bring left below
  // zero. The limit of 100 ends the loop if the clock never stops.
  while (rt.NextFrameIn() == 0.0 && frames < 100) {
    rt.Step(1.0f / 60);
    ++frames;
  }
  EXPECT_EQ(frames, 6);  // 0.105 s at 1/60: the seventh frame of counting ends it
  EXPECT_EQ(rt.NextFrameIn(), engine::kNoFrame);
}

TEST_F(FrameTest, ARoutineWaitIsTheNextFrameWantedAndAPauseEndsItAtOnce) {
  for (int i = 0; i < 3; ++i) rt.Step(1.0f / 60);
  // Taken before the wait, to compare with the value after the long pause.
  const float smooth = rt.smoothDeltaTime();
  Sleep().Begin(2.0f);
  EXPECT_DOUBLE_EQ(rt.NextFrameIn(), 2.0);
  rt.Step(1.0f / 60);  // the routine's wait counts from this frame
  EXPECT_NEAR(rt.NextFrameIn(), 2.0 - 1.0 / 60, 1e-5);
  ASSERT_TRUE(rt.resting());
  // The front-end slept until the wait was over: one frame of the whole pause.
  rt.Step(static_cast<float>(rt.NextFrameIn()));
  EXPECT_TRUE(Sleep().woke);
  EXPECT_FLOAT_EQ(rt.smoothDeltaTime(), smooth) << "the pause does not enter the smoothed time";
  EXPECT_NEAR(rt.deltaTime(), 2.0f - 1.0f / 60, 1e-5f) << "game time takes it whole";
  EXPECT_EQ(rt.NextFrameIn(), engine::kNoFrame);
}

TEST_F(FrameTest, TheLayersBeneathTheFirstChangeAreDrawnOnceIntoTheBaseAndCopiedIn) {
  canvas.cachesBase = true;
  rt.Step(1.0f / 60);
  // The last label changes every frame and overlaps the one before it.
  labels[1]->gameObject().rect = {10, 110, 200, 150};
  // The second label now reaches down to y 260 and so lies under the third, at y 210 to 260. Each
  // change of the third would need the second drawn again beneath it, which is the work the base
  // saves.
  for (int i = 0; i < 4; ++i) {
    labels[2]->text = "frame " + std::to_string(i);
    rt.RequestFrame();
    rt.Step(1.0f / 60);
  }
  // The first label is in the base too, though it lies far from the changes: the base takes whole
  // layers and not just the damaged part.
  EXPECT_EQ(canvas.base, (std::vector<std::string>{"text 0", "text 1"})) << "made once, whole";
  EXPECT_EQ(canvas.texts, (std::vector<std::string>{"[base]", "frame 3"}));
  labels[0]->text = "under the base";
  rt.RequestFrame();
  rt.Step(1.0f / 60);
  EXPECT_EQ(canvas.texts.front(), "under the base") << "a changed layer beneath: drawn, not copied";
}

TEST_F(FrameTest, ACanvasThatLostItsPixelsMakesItsBaseAgainBeforeCopyingIt) {
  canvas.cachesBase = true;
  rt.Step(1.0f / 60);
  // Changes only the last label, so the two layers beneath stay still and can go into the base.
  const auto changeTheTop = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      labels[2]->text = "frame " + std::to_string(i);
      rt.RequestFrame();
      rt.Step(1.0f / 60);
    }
  };
  changeTheTop(4);
  ASSERT_FALSE(canvas.base.empty());
  // Emptying the list stands in for the loss, so a copy made without a new BeginBase would show up
  // below as an empty base.
  canvas.base.clear();  // the backend's base went with its pixels (a resized page canvas)
  rt.Invalidate();
  rt.Step(1.0f / 60);
  ASSERT_EQ(canvas.frames.back(), "whole");
  // Which frame copies the base in first is left open. Frames without the marker in front are
  // passed over, and the first with it must find the base made again; four frames without one fail
  // the test.
  for (int i = 0; i < 4; ++i) {
    changeTheTop(1);
    if (canvas.texts.empty() || canvas.texts.front() != "[base]") continue;
    EXPECT_EQ(canvas.base, (std::vector<std::string>{"text 0", "text 1"}))
        << "copied in before it was made again";
    return;
  }
  FAIL() << "the base was never copied in again";
}

TEST(DamageTest, RectanglesAreWholeUnitsJoinedWhenTheyOverlapAndFewAtMost) {
  engine::Damage d;
  // The near edges round down and the far edges up: x runs from 1.5 to 11.5 and becomes 1 to 12,
  // so 11 wide; y runs from 2.25 to 12.25 and becomes 2 to 13, so 11 high.
  d.Add({1.5f, 2.25f, 10.0f, 10.0f});
  ASSERT_EQ(d.rects().size(), 1u);
  const Rect r = d.rects()[0];
  EXPECT_EQ(r.x, 1.0f);
  EXPECT_EQ(r.y, 2.0f);
  EXPECT_EQ(r.w, 11.0f);
  EXPECT_EQ(r.h, 11.0f);
  // Spans 5 to 25 both ways and overlaps the first rectangle, so the two become one.
  d.Add({5, 5, 20, 20});
  EXPECT_EQ(d.rects().size(), 1u);
  // Twenty rectangles 100 units apart do not overlap, so the cap must hold even where nothing
  // joins by itself.
  for (int i = 0; i < 20; ++i) d.Add({100.0f * static_cast<float>(i), 500, 10, 10});
  EXPECT_LE(d.rects().size(), engine::Damage::kMaxRects);
  // Keeping the count down may cover more than was added but never less: a small probe inside each
  // rectangle must still be hit.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(d.Touches({100.0f * static_cast<float>(i) + 2, 502, 2, 2})) << i;
  d.Settle({0, 0, 720, 1280});
  EXPECT_FALSE(d.all());
  // 720 x 1000 of a 720 x 1280 canvas is about 78 percent, enough for Settle to give up on
  // separate rectangles.
  d.Add({0, 0, 720, 1000});
  d.Settle({0, 0, 720, 1280});
  EXPECT_TRUE(d.all()) << "most of the canvas: drawn whole";
}

}  // namespace
