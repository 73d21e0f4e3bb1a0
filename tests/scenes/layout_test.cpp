// Every scene on the screens players have: a phone upright and on its side (with the safe areas
// of a notched phone), the window's default and a wide window. The canvas covers the screen,
// every control and text lies inside the safe area, no two controls overlap, and the floors hold
// (controls of 44 CSS pixels, texts of 12, on a 390x844 phone). A change of screen re-arranges the
// scene in place.
#include "scenes/Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "core/Draw.h"
#include "engine/Backend.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "machine/Registry.h"
#include "presentation/IconPool.h"
#include "presentation/RewardLineDraw.h"
#include "render/Canvas.h"
#include "scenes/Scenes.h"
#include "scenes/Widgets.h"
#include "spin/SpinBtn.h"

namespace slots {
namespace {

using layout::Screen;

struct Case {
  const char* name;
  float w, h;
  layout::Insets insets;
  bool phone;  // the CSS-pixel floors apply
};
const std::vector<Case> kScreens{
    {"phone upright", 390, 844, {47, 0, 34, 0}, true},
    {"phone on its side", 844, 390, {0, 47, 21, 47}, true},
    {"plain phone upright", 390, 844, {}, true},
    {"plain phone on its side", 844, 390, {}, true},
    {"default window", 450, 800, {}, false},
    {"wide window", 1280, 720, {}, false},
    {"square window", 900, 900, {}, false},
};

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float e = 0.01f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
         inner.y + inner.h <= outer.y + outer.h + e;
}
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
std::string Show(const engine::Rect& r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
         std::to_string(r.h) + "}";
}

// The texts one frame drew, with their sizes and boxes.
class Texts : public engine::IRenderBackend {
 public:
  struct Drawn {
    std::string text;
    engine::Rect box;
    float size;
  };
  std::vector<Drawn> drawn;
  void BeginFrame() override { drawn.clear(); }
  void DrawSprite(const engine::Sprite&, engine::Rect, float) override {}
  void DrawRect(engine::Rect, engine::Color, float, float) override {}
  void DrawText(std::string_view utf8, engine::Rect box, float size, engine::Color, engine::TextAlign,
                bool) override {
    if (!utf8.empty()) drawn.push_back({std::string(utf8), box, size});
  }
  void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
  void DrawArc(engine::Vec2, float, float, float, float, engine::Color) override {}
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return false; }
};

class Layout : public testing::SceneTest {
 protected:
  void TearDown() override {
    layout::SetScreen(Screen{});
    SceneTest::TearDown();
  }
  std::vector<std::string> AllScenes() {
    std::vector<std::string> names{"Start", "GameSelect", "About"};
    for (const auto& m : MachineScenes()) names.push_back(m);
    return names;
  }
  // Opens the panels a scene has, one at a time, and checks each as well.
  std::vector<std::string> Panels(const std::string& scene) {
    std::vector<std::string> p{""};
    if (rt_.ActiveScene()->Find("SettingsPanel")) p.push_back("SettingsPanel");
    if (IsMachineScene(scene)) {
      p.push_back("PaytableOverlay");
      p.push_back("RealityPanel");
      p.push_back("LeavePanel");
    }
    return p;
  }
};

TEST(ScreenFor, TheSafeAreaHoldsTheBaseBoxAndTheCanvasCoversTheViewport) {
  for (const Case& c : kScreens) {
    SCOPED_TRACE(c.name);
    const Screen s = layout::ScreenFor(c.w, c.h, c.insets);
    EXPECT_EQ(s.landscape, c.w > c.h);
    const engine::Vec2 base = s.Base();
    EXPECT_GE(s.safe.w, base.x - 0.01f);
    EXPECT_GE(s.safe.h, base.y - 0.01f);
    EXPECT_TRUE(Inside(s.safe, s.Whole())) << Show(s.safe);
    // One scale for both axes: the canvas has the viewport's shape, so nothing is letterboxed.
    EXPECT_NEAR(s.w / s.h, c.w / c.h, 0.01);
    EXPECT_NEAR(s.w, c.w * s.unitsPerPixel, 1.0);
    EXPECT_NEAR(s.safe.y, c.insets.top * s.unitsPerPixel, 0.01);
    EXPECT_NEAR(s.safe.x, c.insets.left * s.unitsPerPixel, 0.01);
  }
  // A phone upright without insets: 720 units across, the height following its shape.
  const Screen phone = layout::ScreenFor(390, 844);
  EXPECT_EQ(phone.w, 720.0f);
  EXPECT_EQ(phone.h, 1558.0f);
  const Screen none = layout::ScreenFor(0, 0);
  EXPECT_EQ(none.w, layout::kCanvasW);
  EXPECT_EQ(none.h, layout::kCanvasH);
  EXPECT_FALSE(none.landscape);
}

TEST_F(Layout, EveryControlAndTextSitsInsideTheSafeAreaAtLeastAsLargeAsTheFloors) {
  Texts texts;
  rt_.SetBackend(&texts);
  for (const Case& c : kScreens) {
    const Screen screen = layout::ScreenFor(c.w, c.h, c.insets);
    layout::SetScreen(screen);
    for (const std::string& scene : AllScenes()) {
      Load(scene);
      for (const std::string& panel : Panels(scene)) {
        SCOPED_TRACE(std::string(c.name) + ", " + scene + (panel.empty() ? "" : " with " + panel));
        if (!panel.empty()) Obj(panel).SetActive(true);
        Seconds(panel.empty() ? 0.7 : 0.05);  // the title has slid in
        std::vector<const engine::GameObject*> controls;
        for (auto* comp : rt_.ActiveScene()->AllComponents()) {
          const auto& o = comp->gameObject();
          if (!o.activeInHierarchy() || rt_.Blocked(o)) continue;
          if (!dynamic_cast<engine::Button*>(comp) && !dynamic_cast<engine::InputField*>(comp)) continue;
          // A panel's own full-screen button (a tap anywhere closes it) is not a control to aim at.
          if (o.rect.w >= screen.w && o.rect.h >= screen.h) continue;
          controls.push_back(&o);
          EXPECT_TRUE(Inside(o.rect, screen.safe)) << o.name() << " at " << Show(o.rect);
          EXPECT_GE(std::min(o.rect.w, o.rect.h), layout::kMinControl) << o.name();
          if (c.phone) {
            EXPECT_GE(std::min(o.rect.w, o.rect.h) / screen.unitsPerPixel, 44.0f) << o.name();
          }
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
          for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->sortOrder == controls[j]->sortOrder) {
              EXPECT_FALSE(Overlap(controls[i]->rect, controls[j]->rect))
                  << controls[i]->name() << " and " << controls[j]->name();
            }
        ASSERT_FALSE(texts.drawn.empty());
        for (const auto& t : texts.drawn) {
          EXPECT_GE(t.size, layout::kMinText) << '"' << t.text << '"';
          if (c.phone) {
            EXPECT_GE(t.size / screen.unitsPerPixel, 12.0f) << '"' << t.text << '"';
          }
          EXPECT_TRUE(Inside(t.box, screen.safe)) << '"' << t.text << "\" at " << Show(t.box);
        }
        // The background reaches every edge.
        const engine::Rect bg = Obj("Background").rect;
        EXPECT_TRUE(Inside(screen.Whole(), bg)) << Show(bg);
        if (!panel.empty()) Obj(panel).SetActive(false);
      }
    }
  }
  rt_.SetBackend(nullptr);
}

TEST_F(Layout, AScreenTurnedOnItsSideRearrangesTheSceneInPlace) {
  Load("Evening");
  SetBet("7");
  const engine::Rect upright = Obj("Spin").rect;
  layout::SetScreen(layout::ScreenFor(844, 390));
  Steps(1);
  const engine::Rect side = Obj("Spin").rect;
  EXPECT_NE(upright.x, side.x);
  EXPECT_TRUE(Inside(side, layout::Current().safe)) << Show(side);
  EXPECT_EQ(Comp<engine::InputField>("Bet").text(), "7") << "the scene was not built again";
  // The reels beside the controls, the pay lines through the cells where they are now.
  EXPECT_LT(Obj("Reel5_1").rect.x + Obj("Reel5_1").rect.w, Obj("Spin").rect.x);
  auto& lines = Comp<RewardLineDraw>("RewardLine");
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const auto cell = Obj("Reel" + std::to_string(i / 3 + 1) + "_" + std::to_string(i % 3 + 1)).rect.Center();
    EXPECT_EQ(lines.IconCoord(i).x, cell.x);
    EXPECT_EQ(lines.IconCoord(i).y, cell.y);
    EXPECT_EQ(layout::CellRect(i).Center().x, cell.x);
  }
  EXPECT_EQ(rt_.focusBounds.w, layout::Current().w) << "the focus ring keeps to the new canvas";
}

// Before the first spin the reels show a grid of the machine's own draw (from the source of what
// is only shown), not a pattern.
TEST_F(Layout, TheReelsBeforeTheFirstSpinShowAGridOfTheMachinesDraw) {
  for (const std::string& machine : MachineScenes()) {
    SCOPED_TRACE(machine);
    engine::Random::InitState(21);
    const auto expected = core::DrawGrid(engine::Random::Display());
    engine::Random::InitState(21);
    Enter(machine);
    const auto& gold = Comp<IconPool>("IconPool").Gold;
    for (int i = 0; i < 15; ++i) {
      const auto sprite = SpinBtn::TranRNGIndex(expected[static_cast<std::size_t>(i + 1)]);
      ASSERT_GE(sprite, 0);
      const auto& img =
          Comp<engine::Image>("Reel" + std::to_string(i / 3 + 1) + "_" + std::to_string(i % 3 + 1));
      EXPECT_EQ(img.sprite, gold[static_cast<std::size_t>(sprite)]) << "cell " << i + 1;
    }
  }
}

// The shine of a round button stays inside its circle: nothing is drawn outside the plate and
// its shadow (five units lower).
TEST(ButtonFace, TheShineOfARoundButtonStaysInsideItsCircle) {
  engine::Runtime rt;
  engine::Scene scene("Round");
  ui::ButtonLook look;
  look.round = true;
  look.fill = {200, 120, 20, 255};
  auto& b = ui::AddButton(scene, "Spin", {40, 40, 220, 220}, "", look);
  render::Canvas canvas(300, 300);
  canvas.BeginFrame();
  b.GetComponent<ui::ButtonFace>()->Render(canvas);
  canvas.EndFrame();
  const float cx = 150, cy = 150, r = 110;
  int outside = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float plate = std::hypot(px - cx, py - cy), shadow = std::hypot(px - cx, py - cy - 5);
      if (plate > r + 1.5f && shadow > r + 1.5f && (canvas.Pixel(x, y) & 0x00ffffffu) != 0) ++outside;
    }
  EXPECT_EQ(outside, 0) << "pixels drawn outside the circle";
}

}  // namespace
}  // namespace slots
