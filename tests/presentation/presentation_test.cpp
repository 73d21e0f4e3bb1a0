// Win highlight, banner, pay line drawing, sprite store, sound switch and preview row, driven
// frame by frame through a runtime stepped at a fixed delta.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/LineRenderer.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "presentation/AudioManager.h"
#include "presentation/IconAnim.h"
#include "presentation/IconPool.h"
#include "presentation/IconPreview.h"
#include "presentation/IconSwitch.h"
#include "presentation/RewardLineDraw.h"
#include "presentation/TextAnim.h"

namespace slots {
namespace {

// "L0".."L24", appended: GCC 12 reports "L" + std::to_string(i) as an overlapping copy (-Wrestrict).
std::string LineParam(int i) {
  std::string s = "L";
  s += std::to_string(i);
  return s;
}

constexpr float kDt = 0.25f;  // exact in binary, so 1.5 s is exactly 6 frames

// A runtime with one scene made by `build`, loaded and through its first frame (Start has run).
struct World {
  engine::Runtime rt;
  explicit World(std::function<void(engine::Scene&)> build) {
    // The log is static and outlives a runtime, so it is emptied first. Otherwise a message left
    // by an earlier world could satisfy a Contains check, or break one that expects the message to
    // be absent.
    engine::Debug::Clear();
    // The builder runs inside LoadScene, while the constructor is still working. It may therefore
    // capture a test's local pointers by reference, and they are filled in by the time the World
    // is ready.
    rt.RegisterScene("Test", std::move(build));
    rt.LoadScene("Test");
    // This frame passes before the test body begins, so waits started in the body are counted from
    // its end and do not include it.
    rt.Step(kDt);
  }
  // Time moves in whole frames of 0.25 s. Steps(5) leaves a 1.5 s wait one frame short at 1.25 s,
  // and one more frame meets it.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Step(kDt);
  }
};

// Each call makes a separate sprite, so comparing two pointers tells sprites apart even if they
// share a name.
engine::SpritePtr MakeSprite(std::string name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = std::move(name);
  return s;
}

// ---- IconAnim ----

struct HighlightCase {
  const char* name;
  // The length of the winning run. The expected parameters are cumulative: 4 hits light C3 and C4
  // but not C5, and 2 hits light none of them.
  std::int32_t hits;
  std::vector<int> won;  // line indices flagged by the evaluator
  // Expected values of C3, C4 and C5 after the call, in that order.
  std::array<float, 3> c345;
};

class IconAnimHighlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(IconAnimHighlight, LightsExactlyTheWinningLinesAndConsumesTheirFlags) {
  const HighlightCase& tc = GetParam();
  IconAnim* ia = nullptr;
  engine::Animator* animator = nullptr;
  World w([&](engine::Scene& s) {
    auto& o = s.CreateObject("Icons");
    animator = &o.AddComponent<engine::Animator>();
    ia = &o.AddComponent<IconAnim>();
  });
  // The builder left anim unset, so the component must have found the controller beside it. The
  // test stops here if not, as the checks below all read that controller.
  ASSERT_EQ(ia->anim, animator);
  // Leftovers of an earlier spin must be reset, and Blend must be left alone without a win.
  for (int i = 0; i < 25; ++i) animator->SetFloat(LineParam(i), 1.0f);
  // Starting from 1 makes the expected zeros meaningful: with 3 hits, C4 and C5 reach 0 only if
  // the call writes them.
  for (const char* c : {"C3", "C4", "C5"}) animator->SetFloat(c, 1.0f);
  // A value other than the resting 0, so a losing call that touched Blend would show.
  animator->SetFloat("Blend", 0.7f);

  std::array<bool, 25> lines{};
  for (int i : tc.won) lines[static_cast<std::size_t>(i)] = true;
  ia->ShowRewardIcon(tc.hits, lines);

  // A set gives a quick membership test, so the loop can check the losing lines for 0 as well as
  // the winning ones for 1.
  const std::set<int> won(tc.won.begin(), tc.won.end());
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(animator->GetFloat(LineParam(i)), won.count(i) ? 1.0f : 0.0f) << "L" << i;
  EXPECT_EQ(animator->GetFloat("L25"), 0.0f);  // no parameter carries the number 25
  EXPECT_EQ(animator->GetFloat("C3"), tc.c345[0]);
  EXPECT_EQ(animator->GetFloat("C4"), tc.c345[1]);
  EXPECT_EQ(animator->GetFloat("C5"), tc.c345[2]);
  // A win replaces the 0.7 with the lit value; a spin without one has to leave it exactly as it
  // was.
  EXPECT_EQ(animator->GetFloat("Blend"), won.empty() ? 0.7f : IconAnim::kBlendLit);
  // The array is passed by reference and comes back cleared, so a caller can reuse it for the next
  // spin without carrying old wins along.
  for (bool f : lines) EXPECT_FALSE(f);

  // The stop runs with or without a win.
  w.Steps(5);
  // Five frames are 1.25 s, still short of the stop. The sixth reaches 1.5 s, which fixes the
  // delay from both sides.
  EXPECT_EQ(animator->TriggerCount("Stop"), 0);
  w.Steps(1);
  EXPECT_EQ(animator->TriggerCount("Stop"), 1);
  // The frame that fires Stop also puts Blend back to 0, including in the NoWin case, where it was
  // still 0.7.
  EXPECT_EQ(animator->GetFloat("Blend"), 0.0f);
  // The line and length parameters stay until the next spin resets them.
  for (int i : tc.won) EXPECT_EQ(animator->GetFloat(LineParam(i)), 1.0f);
}

// The last argument turns a case's name into the test's name, so names must be unique and use only
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Spins, IconAnimHighlight,
                         ::testing::Values(HighlightCase{"NoWin", 0, {}, {0, 0, 0}},
                                           HighlightCase{"Lines1And7FourSymbols", 4, {0, 6}, {1, 1, 0}},
                                           HighlightCase{"TwoSymbols", 2, {3, 11}, {0, 0, 0}},
                                           HighlightCase{"ThreeSymbolsLine10", 3, {9}, {1, 0, 0}},
                                           HighlightCase{"FiveSymbolsLine25", 5, {24}, {1, 1, 1}},
                                           HighlightCase{"AllLines",
                                                         5,
                                                         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                          13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
                                                         {1, 1, 1}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(IconAnim, TakesTheControllerOfItsOwnObjectWhateverTheFieldHeld) {
  engine::Animator* own = nullptr;
  engine::Animator* other = nullptr;
  IconAnim* ia = nullptr;
  World w([&](engine::Scene& s) {
    other = &s.CreateObject("Other").AddComponent<engine::Animator>();
    auto& o = s.CreateObject("Icons");
    own = &o.AddComponent<engine::Animator>();
    ia = &o.AddComponent<IconAnim>();
    // Set before the component's first frame, to show that a controller assigned from outside is
    // replaced. TextAnim does the opposite and keeps it.
    ia->anim = other;
  });
  EXPECT_EQ(ia->anim, own);
}

// Two stop routines overlap here. The calls come at 0 s and 1.0 s, so the stops are due at 1.5 s
// and 2.5 s; the second call neither cancels nor restarts the first wait.
TEST(IconAnim, EachSpinRunsItsOwnStopEvenInsideTheNextHighlight) {
  IconAnim* ia = nullptr;
  engine::Animator* a = nullptr;
  World w([&](engine::Scene& s) {
    auto& o = s.CreateObject("Icons");
    a = &o.AddComponent<engine::Animator>();
    ia = &o.AddComponent<IconAnim>();
  });
  std::array<bool, 25> lines{};
  lines[0] = true;
  ia->ShowRewardIcon(3, lines);  // first spin's last reel stops
  w.Steps(4);                    // 1.0 s later
  // The first call already cleared lines[0], so the second spin wins with index 2 alone.
  lines[2] = true;
  ia->ShowRewardIcon(3, lines);  // second spin: its highlight is lit
  EXPECT_EQ(a->GetFloat("Blend"), IconAnim::kBlendLit);
  EXPECT_EQ(a->GetFloat("L2"), 1.0f);

  w.Steps(1);  // 1.25 s after the first
  EXPECT_EQ(a->TriggerCount("Stop"), 0);
  w.Steps(1);  // 1.5 s after the first, 0.5 s into the second highlight
  EXPECT_EQ(a->TriggerCount("Stop"), 1);
  // The first spin's stop lowers Blend for the shared controller, although the second highlight
  // began only 0.5 s earlier.
  EXPECT_EQ(a->GetFloat("Blend"), 0.0f);
  const double firstStop = a->LastTrigger("Stop");
  w.Steps(3);
  EXPECT_EQ(a->TriggerCount("Stop"), 1);
  w.Steps(1);  // 1.5 s after the second
  EXPECT_EQ(a->TriggerCount("Stop"), 2);
  // The stops are as far apart as the two calls: four frames of 0.25 s. The step is exact in
  // binary, so no rounding builds up.
  EXPECT_DOUBLE_EQ(a->LastTrigger("Stop") - firstStop, 1.0);
}

TEST(IconAnim, WithoutControllerStillConsumesTheFlags) {
  IconAnim* ia = nullptr;
  World w([&](engine::Scene& s) { ia = &s.CreateObject("Icons").AddComponent<IconAnim>(); });
  std::array<bool, 25> lines{};
  lines[5] = lines[20] = true;
  ia->ShowRewardIcon(4, lines);
  for (bool f : lines) EXPECT_FALSE(f);
  w.Steps(7);  // the stop routine finds no controller and ends quietly
  // Seven frames go one past the 1.5 s wait, so a routine still counted here would be one that
  // failed to finish.
  EXPECT_EQ(ia->RunningRoutines(), 0u);
}

// ---- TextAnim ----

TEST(TextAnim, KeepsASetControllerAndLogsIt) {
  TextAnim* ta = nullptr;
  engine::Animator* banner = nullptr;
  World w([&](engine::Scene& s) {
    banner = &s.CreateObject("Banner").AddComponent<engine::Animator>();
    auto& o = s.CreateObject("TextAnim");
    // The object has a controller of its own too, so keeping the banner is a real choice and not
    // the lack of another candidate.
    o.AddComponent<engine::Animator>();
    ta = &o.AddComponent<TextAnim>();
    ta->anim = banner;
  });
  EXPECT_EQ(ta->anim, banner);
  // The logged name is that of the object holding the controller, which shows that the banner is
  // the one in use.
  EXPECT_TRUE(engine::Debug::Contains("ANIM Banner (Animator)"));
}

TEST(TextAnim, TakesItsOwnControllerAndShowsTheBannerForOneAndAHalfSeconds) {
  TextAnim* ta = nullptr;
  engine::Animator* own = nullptr;
  World w([&](engine::Scene& s) {
    auto& o = s.CreateObject("Title");
    own = &o.AddComponent<engine::Animator>();
    ta = &o.AddComponent<TextAnim>();
  });
  ASSERT_EQ(ta->anim, own);
  EXPECT_TRUE(engine::Debug::Contains("ANIM Title (Animator)"));
  EXPECT_FALSE(own->GetBool("Play"));
  ta->PlayAnim();
  EXPECT_TRUE(own->GetBool("Play"));
  // 1.25 s in, the banner is still up; the next frame completes the 1.5 s and drops the flag.
  w.Steps(5);
  EXPECT_TRUE(own->GetBool("Play"));
  w.Steps(1);
  EXPECT_FALSE(own->GetBool("Play"));
}

// ---- RewardLineDraw ----

struct LineWorld {
  RewardLineDraw* draw = nullptr;
  engine::AnimatedLineRenderer* line = nullptr;
  std::unique_ptr<World> w;
  // Without a renderer, line and draw->AnimatedLine stay null, so Points() and ExpectPoints must
  // not be used on such a world.
  explicit LineWorld(bool withRenderer = true) {
    w = std::make_unique<World>([&](engine::Scene& s) {
      draw = &s.CreateObject("Lines").AddComponent<RewardLineDraw>();
      if (withRenderer) {
        auto& r = s.CreateObject("Renderer");
        // A depth other than 0 lets the tests see that points take their z from the renderer's
        // object.
        r.z = -3.0f;
        line = &r.AddComponent<engine::AnimatedLineRenderer>();
        // Exact in binary, so the duration stored with a point can be compared with ==.
        line->segmentDuration = 0.125f;
        draw->AnimatedLine = line;
      }
    });
    // Fills the table's 15 entries with distinct places: entry 3 lies at (103, 30) and entry 14 at
    // (114, 140). A wrong or swapped entry thus shows up in the coordinates.
    for (int e = 0; e < 15; ++e)
      draw->SetIconCoord(e, 100.0f + static_cast<float>(e), 10.0f * static_cast<float>(e));
  }
  [[nodiscard]] std::vector<engine::Vec3> Points() const {
    std::vector<engine::Vec3> out;
    for (const auto& p : line->points()) out.push_back(p.p);
    return out;
  }
};

// The point the fixture puts at table entry e.
engine::Vec3 At(int e) { return {100.0f + static_cast<float>(e), 10.0f * static_cast<float>(e), -3.0f}; }

// The sizes are compared first because the loop indexes both vectors. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void ExpectPoints(const std::vector<engine::Vec3>& got, const std::vector<int>& entries) {
  ASSERT_EQ(got.size(), entries.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const engine::Vec3 want = At(entries[i]);
    EXPECT_EQ(got[i].x, want.x) << i;
    EXPECT_EQ(got[i].y, want.y) << i;
    EXPECT_EQ(got[i].z, want.z) << i;
  }
}

TEST(RewardLineDraw, LogsAMissingRendererOnlyWhenMissing) {
  {
    LineWorld lw(false);
    // Each World empties the log when it is built, so the message seen here cannot reach the check
    // in the second block.
    EXPECT_TRUE(engine::Debug::Contains("AnimatedLine is missing."));
  }
  {
    LineWorld lw(true);
    EXPECT_FALSE(engine::Debug::Contains("AnimatedLine is missing."));
  }
}

TEST(RewardLineDraw, AppendsPointsInOrderWithTheRenderersDurationAndDepth) {
  LineWorld lw;
  lw.draw->ShowRewardLine({});
  EXPECT_TRUE(lw.line->points().empty());
  EXPECT_EQ(lw.draw->lastPoint().x, 0.0f);  // unchanged by an empty line

  lw.draw->ShowRewardLine({0, 3, 14});
  ExpectPoints(lw.Points(), {0, 3, 14});
  for (const auto& p : lw.line->points()) EXPECT_EQ(p.duration, 0.125f);
  EXPECT_EQ(lw.draw->lastPoint().x, At(14).x);

  // A second call continues the line; the same point twice is the renderer's business.
  lw.draw->ShowRewardLine({5, 5});
  ExpectPoints(lw.Points(), {0, 3, 14, 5, 5});
  // From here the renderer drops points that lie too close. Entry 7 is about 20 units from entry 5
  // and is kept; its repeat is at distance 0 and is dropped, so two requests add one point.
  lw.line->minDistance = 1.0f;
  lw.draw->ShowRewardLine({7, 7});
  ExpectPoints(lw.Points(), {0, 3, 14, 5, 5, 7});
  EXPECT_EQ(lw.draw->lastPoint().y, At(7).y);
}

TEST(RewardLineDraw, IgnoresEntriesOutsideTheTable) {
  LineWorld lw;
  // The table has entries 0 to 14, so 15 and -1 are the first indices beyond either end. Neither
  // may write anything, and when drawing they are skipped without ending the line.
  lw.draw->SetIconCoord(15, 1.0f, 1.0f);
  lw.draw->SetIconCoord(-1, 1.0f, 1.0f);
  lw.draw->ShowRewardLine({-1, 2, 15});
  ExpectPoints(lw.Points(), {2});
}

TEST(RewardLineDraw, MapsGridCellsToTableEntries) {
  // Cells count from 1 and entries from 0, so cell 1 maps to entry 0 and cell 15 to entry 14.
  // Anything else gives -1, which drawing then skips.
  for (std::int32_t cell = 1; cell <= 15; ++cell) EXPECT_EQ(RewardLineDraw::EntryOfCell(cell), cell - 1);
  for (std::int32_t cell : {0, 16, -3}) EXPECT_EQ(RewardLineDraw::EntryOfCell(cell), -1);
}

// Cells are given in the grid's numbering, so the expected entries are one lower: {1, 4, 7, 10,
// 13} draws entries 0, 3, 6, 9 and 12. Lines left out hold zeros, so tests should flag only 0, 4
// and 6.
RewardLineDraw::PayLineCells SomeLines() {
  RewardLineDraw::PayLineCells cells{};
  cells[0] = {1, 4, 7, 10, 13};
  cells[4] = {3, 6, 9, 12, 15};
  cells[6] = {2, 6, 8, 10, 14};
  return cells;
}

TEST(RewardLineDraw, ShowsEachWinningLineInTurnUntilCleared) {
  LineWorld lw;
  // Two frames per line, set before the cycle starts.
  lw.draw->lineSeconds = 0.5f;
  std::array<bool, 25> won{};
  won[0] = won[4] = true;
  lw.draw->ShowWinningLines(won, SomeLines());
  ExpectPoints(lw.Points(), {0, 3, 6, 9, 12});
  lw.w->Steps(2);  // 0.5 s: the second line replaces the first
  ExpectPoints(lw.Points(), {2, 5, 8, 11, 14});
  lw.w->Steps(2);  // and round again
  ExpectPoints(lw.Points(), {0, 3, 6, 9, 12});

  lw.draw->Clear();
  EXPECT_TRUE(lw.line->points().empty());
  // Time for two more turns at 0.5 s each, to show that Clear ends the cycle as well as removing
  // the drawn points.
  lw.w->Steps(4);
  EXPECT_TRUE(lw.line->points().empty());
}

TEST(RewardLineDraw, ASingleWinningLineStaysAndANewSpinReplacesTheOld) {
  LineWorld lw;
  std::array<bool, 25> won{};
  won[6] = true;
  lw.draw->ShowWinningLines(won, SomeLines());
  // 2.5 s with one winning line: it must neither vanish nor be appended to itself.
  lw.w->Steps(10);
  ExpectPoints(lw.Points(), {1, 5, 7, 9, 13});
  won = {};
  lw.draw->ShowWinningLines(won, SomeLines());  // a spin without a win draws nothing
  EXPECT_TRUE(lw.line->points().empty());
  // The queue is emptied as well as the picture, so the old line has nothing to return from.
  EXPECT_TRUE(lw.draw->queuedLines().empty());
}

// ---- IconPool, IconSwitch, AudioManager ----

TEST(IconPool, RecordsTheLatestPoolAndNeverDangles) {
  engine::Runtime rt;
  IconPool* built = nullptr;
  rt.RegisterScene("A", [&](engine::Scene& s) { built = &s.CreateObject("Pool").AddComponent<IconPool>(); });
  rt.RegisterScene("Empty", [](engine::Scene& s) { s.CreateObject("Nothing"); });
  rt.LoadScene("A");
  // No frame has been stepped, so the pool records itself during LoadScene, before any Start.
  EXPECT_EQ(IconPool::instance, built);
  rt.LoadScene("A");  // the leaving pool is cleared before the arriving one records itself
  // The builder has set built to the second pool, so this fails if the old pool's cleanup wipes
  // out the new one's record.
  EXPECT_EQ(IconPool::instance, built);
  rt.LoadScene("Empty");
  EXPECT_EQ(IconPool::instance, nullptr);
}

struct SoundScene {
  IconSwitch* sw = nullptr;
  AudioManager* am = nullptr;
  engine::Image* img = nullptr;
  IconPool* pool = nullptr;
  std::unique_ptr<World> w;
  SoundScene() {
    w = std::make_unique<World>([&](engine::Scene& s) {
      // The button comes before the pool: the pool is recorded before any Start all the same.
      auto& b = s.CreateObject("SoundButton");
      img = &b.AddComponent<engine::Image>();
      sw = &b.AddComponent<IconSwitch>();
      am = &b.AddComponent<AudioManager>();
      pool = &s.CreateObject("Pool").AddComponent<IconPool>();
      // Order matters: index 0 is the picture for sound on and index 1 the one for sound off.
      pool->Sound = {MakeSprite("on"), MakeSprite("off")};
    });
  }
  [[nodiscard]] std::string Shown() const { return img->sprite ? img->sprite->name : ""; }
  // One click: the volume flips first, then the picture.
  void Press() {
    am->SFX_Swtich();
    sw->Icon_Switch();
  }
};

TEST(SoundButton, PictureAndVolumeFlipTogetherFromFullVolume) {
  // The volume is static and survives from test to test, so it is set before the scene is built,
  // whose first frame picks the matching picture.
  engine::AudioListener::SetVolume(1.0f);
  SoundScene sc;
  EXPECT_EQ(sc.Shown(), "on");
  EXPECT_TRUE(sc.sw->soundOnShown());
  sc.Press();
  EXPECT_EQ(sc.Shown(), "off");
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  sc.Press();
  EXPECT_EQ(sc.Shown(), "on");
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST(SoundButton, ASceneEnteredSilentShowsSoundOffAndOnePressTurnsSoundOn) {
  engine::AudioListener::SetVolume(0.0f);
  SoundScene sc;
  EXPECT_EQ(sc.Shown(), "off");
  EXPECT_FALSE(sc.sw->soundOnShown());
  sc.Press();
  // A further frame shows that picture and volume agree after the press, with nothing flipping
  // back.
  sc.w->Steps(1);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_EQ(sc.Shown(), "on");
  engine::AudioListener::SetVolume(1.0f);
}

// The volume changed by something other than this button: the picture follows on the next frame.
TEST(SoundButton, PictureFollowsTheVolumeWhoeverChangesIt) {
  engine::AudioListener::SetVolume(1.0f);
  SoundScene sc;
  // 0.5 counts as sound on: only a volume of exactly 0 shows the off picture.
  for (float v : {0.0f, 1.0f, 0.0f, 0.5f}) {
    engine::AudioListener::SetVolume(v);
    sc.w->Steps(1);
    EXPECT_EQ(sc.Shown(), v == 0.0f ? "off" : "on") << "volume " << v;
    EXPECT_EQ(sc.sw->soundOnShown(), v != 0.0f);
  }
  engine::AudioListener::SetVolume(1.0f);
}

TEST(AudioManager, ExactlyZeroGoesToOneAndAnythingElseToZero) {
  // The switch works on the listener's static volume alone, so a component without an object or a
  // scene is enough.
  AudioManager am;
  // The comparison is exact: 0.001 still counts as sound and goes to 0, while -0.0 equals 0 in
  // floating point and goes to 1.
  const std::vector<std::pair<float, float>> cases{
      {1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.0f}, {0.001f, 0.0f}, {-0.0f, 1.0f}};
  for (const auto& [before, after] : cases) {
    engine::AudioListener::SetVolume(before);
    am.SFX_Swtich();
    EXPECT_EQ(engine::AudioListener::volume(), after) << "from " << before;
  }
  engine::AudioListener::SetVolume(1.0f);
}

// ---- IconPreview ----

TEST(IconPreview, MakesOneImageChildPerSpriteInOrder) {
  IconPreview* pv = nullptr;
  engine::GameObject* owner = nullptr;
  const std::vector<engine::SpritePtr> sprites{MakeSprite("a"), MakeSprite("b"), MakeSprite("c")};
  World w([&](engine::Scene& s) {
    owner = &s.CreateObject("Preview");
    owner->rect = {50, 60, 10, 10};
    pv = &owner->AddComponent<IconPreview>();
    pv->icons = sprites;
  });
  ASSERT_EQ(owner->children().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    engine::GameObject* c = owner->children()[i];
    EXPECT_EQ(c->name(), "icon" + std::to_string(i));
    EXPECT_EQ(c->parent(), owner);
    ASSERT_NE(c->GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(c->GetComponent<engine::Image>()->sprite, sprites[i]);
  }
  EXPECT_EQ(pv->lastIcon(), owner->children()[2]);
  // The children are registered with the scene too, so a search by name finds them.
  EXPECT_EQ(w.rt.ActiveScene()->Find("icon2"), owner->children()[2]);
}

TEST(IconPreview, NoSpritesNoObjects) {
  IconPreview* pv = nullptr;
  World w([&](engine::Scene& s) { pv = &s.CreateObject("Preview").AddComponent<IconPreview>(); });
  EXPECT_TRUE(pv->gameObject().children().empty());
  EXPECT_EQ(pv->lastIcon(), nullptr);
  // The one object is the owner itself.
  EXPECT_EQ(w.rt.ActiveScene()->objects().size(), 1u);
}

}  // namespace
}  // namespace slots
