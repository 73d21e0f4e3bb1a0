/*
 * Decides where each scene's objects go on a canvas whose size and safe area follow the viewport.
 * ScreenFor turns a viewport into a Screen, and SetScreen stores it and raises a generation number
 * when it differs. The Spots functions give base rectangles with pins for each orientation, and
 * Place turns those into canvas rectangles. An Arranger in the scene sees the new generation on
 * its next update and moves the objects by name. Overlays that draw themselves ask the card
 * functions instead, which read the same stored Screen.
 */
#include "scenes/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "render/Artwork.h"

namespace slots::layout {
namespace {

using engine::Rect;

struct State {
  // Layout code reads this screen through Current, so SetScreen has to come before work that
  // depends on a new size.
  Screen screen;
  // Goes up by one for each real change of the screen; an Arranger compares it with the number it
  // last handled.
  std::uint64_t generation = 1;
};
State& Shared() noexcept {
  static State s;
  return s;
}

// Places one axis: returns the position and may change size through the reference. Start, Middle
// and End shift the whole base box within the safe area, so pieces sharing a pin keep their
// distances. With a safe area from 80 to 1480 and a base of 1280, base 100 lands at 180, 240 or
// 300.
float Along(float base, float& size, float safeStart, float safeLen, float baseLen, float whole,
            Pin p) noexcept {
  switch (p) {
    case Pin::Start:
      return safeStart + base;
    case Pin::Middle:
      return safeStart + (safeLen - baseLen) / 2 + base;
    case Pin::End:
      return safeStart + safeLen - baseLen + base;
    case Pin::Fill:
      // Fill uses the whole canvas, beyond the safe area, so that an overlay leaves no uncovered
      // strip beside a notch.
      size = whole;
      return 0;
    case Pin::Bleed:
      // Bleed keeps the far edge where Start would put it and stretches the near edge to the
      // canvas's own: a bar at 0, 104 high, under a 40 unit inset becomes 144 high from 0.
      size += safeStart + base;
      return 0;
    case Pin::BleedEnd: {
      // The mirror of Bleed: the near edge stays where End would put it and the size reaches to
      // the canvas's far edge.
      const float at = safeStart + safeLen - baseLen + base;
      size = whole - at;
      return at;
    }
  }
  return base;
}

// The base box of the screen's orientation, pinned to the safe area's centre.
Rect Centred(const Screen& s, Rect base) noexcept { return Place(s, base, Pin::Middle, Pin::Middle); }

// The cells: 124 units with 8 between in portrait, 112 in landscape beside the controls.
struct ReelGeometry {
  float cell, gap, x, y;
};
ReelGeometry Reels(const Screen& s) noexcept {
  if (s.landscape) return {112, 8, 52, 208};
  // Five cells and four gaps make 652, and x centres that in the canvas width.
  return {124, 8, (kCanvasW - (5 * 124 + 4 * 8)) / 2, 398};
}
Rect BaseCell(const Screen& s, int index) noexcept {
  const ReelGeometry g = Reels(s);
  // Cells count down a reel before moving to the next. Index 7 is reel 2, row 1 from 0, so in
  // landscape it sits at 52 + 2 * 120 = 292 and 208 + 120 = 328.
  const int reel = index / 3, row = index % 3;
  return {g.x + static_cast<float>(reel) * (g.cell + g.gap), g.y + static_cast<float>(row) * (g.cell + g.gap),
          g.cell, g.cell};
}
Rect BaseReelWindow(const Screen& s) noexcept {
  const ReelGeometry g = Reels(s);
  // A frame of 14 on every side of the cells, hence 28 on each size. In portrait it runs from 384
  // to 800, just above the bet line's ground at 808.
  return {g.x - 14, g.y - 14, 5 * g.cell + 4 * g.gap + 28, 3 * g.cell + 2 * g.gap + 28};
}

// The background picture scaled to cover the whole canvas, its middle in the middle.
Rect Cover(const Screen& s) noexcept {
  const float bw = static_cast<float>(render::kBackgroundWidth),
              bh = static_cast<float>(render::kBackgroundHeight);
  // The larger of the two scales covers both directions; the smaller would leave bare strips. The
  // direction that overflows gets a negative offset, so the surplus is cut equally at both ends.
  const float k = std::max(s.w / bw, s.h / bh);
  return {(s.w - bw * k) / 2, (s.h - bh * k) / 2, bw * k, bh * k};
}

// Every scene's full-screen pieces: the background and the settings panel's.
void Common(const Screen& s, Spots& out) {
  // The cover rectangle is in canvas units already: pinned to the safe area's start, less it.
  const Rect cover = Cover(s);
  out.push_back(
      {"Background", {cover.x - s.safe.x, cover.y - s.safe.y, cover.w, cover.h}, Pin::Start, Pin::Start});
  // The settings panel's spots join every scene that calls Common, so those names must not be used
  // for other objects there.
  const Spots panel = SettingsSpots(s);
  out.insert(out.end(), panel.begin(), panel.end());
}

// The cards are in base units, each centred in a 720 by 1280 or a 1280 by 720 box. The Spots
// functions place buttons from these corners and the card functions draw from them, so a card and
// its buttons move together when a number changes here.
constexpr Rect kSettingsPortrait{60, 290, 600, 700};
constexpr Rect kSettingsLandscape{340, 10, 600, 700};
constexpr Rect kRealityPortrait{60, 340, 600, 600};
constexpr Rect kRealityLandscape{340, 60, 600, 600};
constexpr Rect kLeavePortrait{60, 440, 600, 400};
constexpr Rect kLeaveLandscape{340, 160, 600, 400};

}  // namespace

Screen ScreenFor(float viewportW, float viewportH, Insets in) noexcept {
  Screen s;
  // Written as a negated comparison so that NaN is turned away along with zero and negative sizes;
  // the default Screen is returned then, before anything is divided.
  if (!(viewportW > 0) || !(viewportH > 0)) return s;
  // A square viewport counts as portrait, since the comparison is strict.
  s.landscape = viewportW > viewportH;
  const engine::Vec2 base = s.Base();
  const auto clampInset = [](float v, float len) {
    // An inset that is not finite counts as 0, and the rest are held to a quarter of the side. Two
    // opposite insets can thus take at most half, which keeps the safe sizes above zero for the
    // division below.
    return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, len / 4);
  };
  in.top = clampInset(in.top, viewportH);
  in.bottom = clampInset(in.bottom, viewportH);
  in.left = clampInset(in.left, viewportW);
  in.right = clampInset(in.right, viewportW);
  const float safeW = viewportW - in.left - in.right, safeH = viewportH - in.top - in.bottom;
  // The larger ratio makes the base box fit the safe area in both directions. For a 390 by 844
  // viewport with insets of 47 above and 34 below and a 720 by 1280 base, the ratios are 1.85 and
  // 1.68. The first wins, the canvas becomes 720 by 1558, and the safe area starts about 87 down.
  const float k = std::max(base.x / safeW, base.y / safeH);
  s.unitsPerPixel = k;
  // Whole units, so the canvas has whole pixels natively; the safe area keeps its base box.
  s.w = std::max(base.x, std::round(viewportW * k));
  // Rounding could drop a side below the base by a fraction, so the base is the lower limit here
  // as well.
  s.h = std::max(base.y, std::round(viewportH * k));
  s.safe = {in.left * k, in.top * k, std::max(base.x, safeW * k), std::max(base.y, safeH * k)};
  // The canvas was rounded but the insets were not, so the safe area may stick out by a fraction;
  // it is trimmed to the canvas edge first.
  s.safe.w = std::min(s.safe.w, s.w - s.safe.x);
  s.safe.h = std::min(s.safe.h, s.h - s.safe.y);
  // If trimming left less than the base, the area slides back to regain it. The canvas is at least
  // as wide as the base, so x does not go below 0.
  if (s.safe.w < base.x) s.safe.x = s.w - base.x, s.safe.w = base.x;
  if (s.safe.h < base.y) s.safe.y = s.h - base.y, s.safe.h = base.y;
  return s;
}

const Screen& Current() noexcept { return Shared().screen; }
std::uint64_t Generation() noexcept { return Shared().generation; }
void SetScreen(const Screen& screen) noexcept {
  State& st = Shared();
  const auto same = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  const Screen& o = st.screen;
  // An equal screen returns early and keeps the generation, so repeated resize reports with the
  // same result don't make every Arranger work again.
  if (o.w == screen.w && o.h == screen.h && same(o.safe, screen.safe) && o.landscape == screen.landscape &&
      o.unitsPerPixel == screen.unitsPerPixel)
    return;
  st.screen = screen;
  ++st.generation;
}

Rect Place(const Screen& s, Rect base, Pin x, Pin y) noexcept {
  const engine::Vec2 b = s.Base();
  Rect r = base;
  // r.w goes in by reference because Fill and the Bleed pins change it; the position is read from
  // base, which stays as it was.
  r.x = Along(base.x, r.w, s.safe.x, s.safe.w, b.x, s.w, x);
  r.y = Along(base.y, r.h, s.safe.y, s.safe.h, b.y, s.h, y);
  return r;
}

Spots StartSpots(const Screen& s, const std::vector<std::string>& machines) {
  Spots out;
  Common(s, out);
  const std::size_t count = machines.size();
  // Previews share 336 units, at most 104 each. Three machines use 104; four get 336 / 4 = 84,
  // with boxes 76 high and 8 between. The last one then ends above Play in both orientations, and
  // an empty list avoids the division by zero.
  const float step = count > 0 ? std::min(104.0f, 336.0f / static_cast<float>(count)) : 104.0f;
  if (s.landscape) {
    out.push_back({"Settings", {1176, 16, 88, 88}, Pin::End, Pin::Start});
    out.push_back({"Title", {40, 40, 600, 300}});
    out.push_back({"Subtitle", {40, 360, 600, 60}});
    float y = 60;
    for (const auto& m : machines) {
      out.push_back({m + "Preview", {680, y, 560, step - 8}});
      y += step;
    }
    out.push_back({"Play", {750, 430, 420, 120}});
    out.push_back({"About", {800, 574, 320, 88}});
    out.push_back({"Footer", {40, 470, 600, 60}});
    return out;
  }
  out.push_back({"Settings", {616, 24, 88, 88}, Pin::Middle, Pin::Start});
  out.push_back({"Title", {0, 170, 720, 300}});
  out.push_back({"Subtitle", {40, 480, 640, 50}});
  float y = 560;
  for (const auto& m : machines) {
    out.push_back({m + "Preview", {60, y, 600, step - 8}});
    y += step;
  }
  out.push_back({"Play", {150, 900, 420, 120}, Pin::Middle, Pin::End});
  out.push_back({"About", {200, 1046, 320, 88}, Pin::Middle, Pin::End});
  out.push_back({"Footer", {0, 1196, 720, 44}, Pin::Middle, Pin::End});
  return out;
}

// Gives each machine a card place on a page of three. Pages lie on top of one another: machines 0
// and 3 get the same rectangles, so the scene must show one page's cards at a time.
Spots SelectSpots(const Screen& s, const std::vector<std::string>& machines) {
  Spots out;
  Common(s, out);
  constexpr std::size_t kPerPage = 3;
  if (s.landscape) {
    out.push_back({"Back", {16, 8, 150, 88}, Pin::Start, Pin::Start});
    out.push_back({"Heading", {390, 8, 500, 88}, Pin::Middle, Pin::Start});
    out.push_back({"AccountPanel", {20, 104, 1240, 100}});
    out.push_back({"LevelRing", {36, 108, 92, 92}});
    out.push_back({"Level", {36, 120, 92, 52}});
    out.push_back({"LevelCaption", {36, 164, 92, 28}});
    out.push_back({"Balance", {150, 110, 640, 50}});
    out.push_back({"AccountHint", {150, 158, 640, 40}});
    out.push_back({"SaveNotices", {300, 216, 680, 130}});
    for (std::size_t i = 0; i < machines.size(); ++i) {
      const std::string& n = machines[i];
      // Machine 4 is second on its page, so its card is at 20 + 420 = 440.
      const float x = 20 + 420 * static_cast<float>(i % kPerPage);
      out.push_back({n, {x, 216, 400, 400}});
      out.push_back({n + "Title", {x + 24, 230, 352, 60}});
      out.push_back({n + "Tagline", {x + 24, 292, 352, 80}});
      out.push_back({n + "Icons", {x + 14, 384, 372, 120}});
      out.push_back({n + "Go", {x + 24, 556, 352, 48}});
    }
    out.push_back({"PrevPage", {20, 628, 150, 88}});
    out.push_back({"Page", {480, 628, 320, 88}});
    out.push_back({"NextPage", {1110, 628, 150, 88}});
    return out;
  }
  out.push_back({"Back", {20, 16, 140, 88}, Pin::Middle, Pin::Start});
  out.push_back({"Heading", {170, 16, 500, 88}, Pin::Middle, Pin::Start});
  out.push_back({"AccountPanel", {20, 112, 680, 130}, Pin::Middle, Pin::Start});
  out.push_back({"LevelRing", {40, 122, 110, 110}, Pin::Middle, Pin::Start});
  out.push_back({"Level", {40, 140, 110, 60}, Pin::Middle, Pin::Start});
  out.push_back({"LevelCaption", {40, 192, 110, 28}, Pin::Middle, Pin::Start});
  out.push_back({"Balance", {170, 124, 510, 56}, Pin::Middle, Pin::Start});
  out.push_back({"AccountHint", {170, 182, 510, 44}, Pin::Middle, Pin::Start});
  out.push_back({"SaveNotices", {20, 250, 680, 130}});
  for (std::size_t i = 0; i < machines.size(); ++i) {
    const std::string& n = machines[i];
    // The third card starts at 256 + 600 = 856 and ends at 1144, which leaves room for the page
    // buttons at 1170.
    const float y = 256 + 300 * static_cast<float>(i % kPerPage);
    out.push_back({n, {30, y, 660, 288}});
    out.push_back({n + "Title", {60, y + 14, 600, 60}});
    out.push_back({n + "Tagline", {60, y + 74, 600, 40}});
    out.push_back({n + "Icons", {50, y + 118, 620, 100}});
    out.push_back({n + "Go", {60, y + 228, 600, 48}});
  }
  out.push_back({"PrevPage", {30, 1170, 150, 88}, Pin::Middle, Pin::End});
  out.push_back({"Page", {200, 1170, 320, 88}, Pin::Middle, Pin::End});
  out.push_back({"NextPage", {540, 1170, 150, 88}, Pin::Middle, Pin::End});
  return out;
}

Spots AboutSpots(const Screen& s, const std::vector<std::string>& measured) {
  Spots out;
  Common(s, out);
  const std::size_t n = measured.size();
  if (s.landscape) {
    out.push_back({"Back", {16, 8, 150, 88}, Pin::Start, Pin::Start});
    out.push_back({"Heading", {390, 8, 500, 88}, Pin::Middle, Pin::Start});
    out.push_back({"RulesPanel", {16, 104, 820, 608}});
    // Six rule places are produced whatever the scene holds; the Arranger passes over names that
    // have no object.
    for (int i = 0; i < 6; ++i)
      out.push_back({"Rule" + std::to_string(i), {36, 112 + 100 * static_cast<float>(i), 780, 96}});
    out.push_back({"RtpPanel", {852, 104, 412, 608}});
    out.push_back({"RtpHeading", {872, 116, 372, 100}});
    // Rows are 78 apart until they no longer fit in 400: nine machines give 400 / 8 = 50. The test
    // for n > 1 keeps n - 1 from being zero, or from wrapping round when the list is empty, as n
    // is unsigned.
    const float step = n > 1 ? std::min(78.0f, 400.0f / static_cast<float>(n - 1)) : 78.0f;
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(
          {measured[i] + "Rtp", {872, 236 + step * static_cast<float>(i), 372, std::min(70.0f, step)}});
    return out;
  }
  out.push_back({"Back", {20, 16, 140, 88}, Pin::Middle, Pin::Start});
  out.push_back({"Heading", {170, 16, 500, 88}, Pin::Middle, Pin::Start});
  out.push_back({"RulesPanel", {24, 110, 672, 690}});
  for (int i = 0; i < 6; ++i)
    out.push_back({"Rule" + std::to_string(i), {52, 126 + 112 * static_cast<float>(i), 616, 106}});
  out.push_back({"RtpPanel", {24, 820, 672, 330}});
  out.push_back({"RtpHeading", {52, 832, 616, 56}});
  // The same rule with 180 units: four machines give a step of 60, and each box shrinks to 60 so
  // that rows don't overlap. The last ends at 1140, inside the panel that ends at 1150.
  const float step = n > 1 ? std::min(78.0f, 180.0f / static_cast<float>(n - 1)) : 78.0f;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(
        {measured[i] + "Rtp", {60, 900 + step * static_cast<float>(i), 600, std::min(70.0f, step)}});
  return out;
}

Spots MachineSpots(const Screen& s, bool collection) {
  Spots out;
  Common(s, out);
  // The rectangle can stay empty, because Fill replaces both the position and the size.
  out.push_back({"PaytableOverlay", {}, Pin::Fill, Pin::Fill});
  out.push_back({"HistoryOverlay", {}, Pin::Fill, Pin::Fill});
  const Spots reality = RealitySpots(s);
  out.insert(out.end(), reality.begin(), reality.end());
  const Spots leave = LeaveSpots(s);
  out.insert(out.end(), leave.begin(), leave.end());
  out.push_back({"ReelFrame", BaseReelWindow(s)});
  for (int i = 0; i < 15; ++i) {
    const Rect r = BaseCell(s, i);
    // The back is numbered from 0 in one run, while the symbol's name counts reel and row from 1:
    // cell 7 has CellBack7 and Reel3_2. The symbol sits 4 units inside its back.
    out.push_back({"CellBack" + std::to_string(i), r});
    out.push_back({"Reel" + std::to_string(i / 3 + 1) + "_" + std::to_string(i % 3 + 1),
                   {r.x + 4, r.y + 4, r.w - 8, r.h - 8}});
  }
  if (s.landscape) {
    const Pin S = Pin::Start, E = Pin::End, M = Pin::Middle;
    // Fill across and Bleed upward let the bar cover the strip behind a notch while its lower edge
    // keeps its distance from the buttons.
    out.push_back({"TopBar", {0, 0, 1280, 104}, Pin::Fill, Pin::Bleed});
    out.push_back({"Back", {16, 8, 150, 88}, S, S});
    out.push_back({"Title", {360, 8, 560, 88}, M, S});
    out.push_back({"Settings", {868, 8, 88, 88}, E, S});
    out.push_back({"History", {968, 8, 88, 88}, E, S});
    out.push_back({"Paytable", {1068, 8, 88, 88}, E, S});
    out.push_back({"Sound", {1168, 8, 88, 88}, E, S});
    // The reels on the left with what a spin won above them; the account and the controls on
    // the right.
    out.push_back({"WonAmount", collection ? Rect{16, 106, 664, 48} : Rect{16, 108, 664, 80}});
    // With a collection the won amount above is made lower to leave this strip between it and the
    // reels.
    if (collection) out.push_back({"Quests", {24, 152, 648, 40}});
    out.push_back({"TextAnim", {24, 104, 648, 86}});
    out.push_back({"SaveNotices", {20, 110, 660, 130}});
    out.push_back({"BetInfoBack", {16, 582, 664, 50}});
    out.push_back({"BetInfo", {16, 584, 664, 46}});
    out.push_back({"Notice", {16, 638, 664, 44}});
    out.push_back({"InfoPanel", {700, 112, 564, 180}});
    out.push_back({"ProgressBar", {714, 136, 132, 132}});
    out.push_back({"LevelNumber", {714, 156, 132, 64}});
    out.push_back({"LevelCaption", {714, 214, 132, 28}});
    out.push_back({"Balance", {860, 118, 396, 48}});
    out.push_back({"WonTotal", {860, 166, 396, 38}});
    out.push_back({"RTP", {860, 206, 396, 38}});
    out.push_back({"Progress", {860, 246, 396, 38}});
    out.push_back({"BetCaption", {700, 306, 280, 32}});
    out.push_back({"Bet", {700, 340, 280, 88}});
    out.push_back({"Hint", {700, 432, 280, 64}});
    out.push_back({"Spin", {1024, 304, 216, 216}});
    // The caption has the button's exact rectangle, so a change to one needs the same change to
    // the other.
    out.push_back({"SpinCaption", {1024, 304, 216, 216}});
    out.push_back({"Video", {700, 540, 270, 92}});
    // Two lines (it wraps instead of shrinking), on a dark ground: the sunset behind is as bright
    // as the accent.
    out.push_back({"RewardTextBack", {700, 636, 270, 58}});
    out.push_back({"RewardText", {700, 634, 270, 60}});
    out.push_back({"Export", {984, 540, 136, 92}});
    out.push_back({"ClearLog", {1128, 540, 136, 92}});
    out.push_back({"CloseVideo", {1176, 112, 88, 88}, E, S});
    return out;
  }
  const Pin M = Pin::Middle, S = Pin::Start, E = Pin::End;
  // Top: the bar and the account strip; middle: what a spin won and the reels; bottom: the bet,
  // SPIN and the buttons below.
  out.push_back({"TopBar", {0, 0, 720, 112}, Pin::Fill, Pin::Bleed});
  // The top row is pinned to the middle across, so on a wide canvas the buttons stay together as a
  // group while the bar behind them fills the width.
  out.push_back({"Back", {12, 12, 136, 88}, M, S});
  out.push_back({"Title", {152, 12, 176, 88}, M, S});
  out.push_back({"Settings", {332, 12, 88, 88}, M, S});
  out.push_back({"History", {428, 12, 88, 88}, M, S});
  out.push_back({"Paytable", {524, 12, 88, 88}, M, S});
  out.push_back({"Sound", {620, 12, 88, 88}, M, S});
  out.push_back({"InfoPanel", {16, 120, 688, 152}, M, S});
  out.push_back({"ProgressBar", {30, 130, 132, 132}, M, S});
  out.push_back({"LevelNumber", {30, 150, 132, 64}, M, S});
  out.push_back({"LevelCaption", {30, 208, 132, 28}, M, S});
  out.push_back({"Balance", {178, 128, 516, 50}, M, S});
  out.push_back({"WonTotal", {178, 176, 516, 38}, M, S});
  out.push_back({"RTP", {178, 218, 250, 40}, M, S});
  out.push_back({"Progress", {436, 218, 258, 40}, M, S});
  // Lies over the account strip's right end, in the same column as the sound button.
  out.push_back({"CloseVideo", {616, 120, 88, 88}, M, S});
  out.push_back({"WonAmount", collection ? Rect{16, 278, 688, 56} : Rect{16, 280, 688, 96}});
  if (collection) out.push_back({"Quests", {24, 336, 672, 40}});
  out.push_back({"TextAnim", {40, 276, 640, 104}});
  out.push_back({"SaveNotices", {20, 282, 680, 130}});
  out.push_back({"BetInfoBack", {16, 808, 688, 52}});
  out.push_back({"BetInfo", {16, 810, 688, 48}});
  // From here to the buttons the pieces are pinned to the end, so on a tall screen they move down
  // together, away from the reels and towards the lower edge.
  out.push_back({"BetCaption", {32, 868, 300, 32}, M, E});
  out.push_back({"Bet", {32, 902, 300, 88}, M, E});
  out.push_back({"Hint", {32, 994, 300, 64}, M, E});
  out.push_back({"Spin", {420, 862, 220, 220}, M, E});
  out.push_back({"SpinCaption", {420, 862, 220, 220}, M, E});
  out.push_back({"Video", {16, 1092, 330, 92}, M, E});
  // The empty entry is still needed: on a turn from landscape it overwrites the ground's
  // rectangle, which Arrange would otherwise leave as it was.
  out.push_back({"RewardTextBack", {}});  // upright the hint lies on the scene's dark foot: no ground
  out.push_back({"RewardText", {16, 1186, 330, 38}, M, E});
  out.push_back({"Export", {362, 1092, 166, 92}, M, E});
  out.push_back({"ClearLog", {538, 1092, 166, 92}, M, E});
  out.push_back({"Notice", {16, 1228, 688, 44}, M, E});
  return out;
}

Spots SettingsSpots(const Screen& s) {
  const Rect c = s.landscape ? kSettingsLandscape : kSettingsPortrait;
  Spots out;
  out.push_back({"SettingsPanel", {}, Pin::Fill, Pin::Fill});
  out.push_back({"SettingsSound", {c.x + 40, c.y + 100, 520, 96}});
  out.push_back({"SettingsMotion", {c.x + 40, c.y + 208, 520, 96}});
  out.push_back({"SettingsReminder", {c.x + 40, c.y + 316, 520, 96}});
  // 160 on each side of a 280 wide button centres it in the 600 wide card.
  out.push_back({"SettingsDone", {c.x + 160, c.y + 596, 280, 92}});
  return out;
}

Spots RealitySpots(const Screen& s) {
  const Rect c = s.landscape ? kRealityLandscape : kRealityPortrait;
  Spots out;
  out.push_back({"RealityPanel", {}, Pin::Fill, Pin::Fill});
  // Two buttons of 250 with 20 between them and 40 at each side fill the card's 600; the leave
  // card below uses the same columns.
  out.push_back({"KeepPlaying", {c.x + 40, c.y + 450, 250, 100}});
  out.push_back({"Leave", {c.x + 310, c.y + 450, 250, 100}});
  return out;
}

Spots LeaveSpots(const Screen& s) {
  const Rect c = s.landscape ? kLeaveLandscape : kLeavePortrait;
  Spots out;
  out.push_back({"LeavePanel", {}, Pin::Fill, Pin::Fill});
  out.push_back({"FreeSpinsStay", {c.x + 40, c.y + 250, 250, 100}});
  out.push_back({"FreeSpinsLeave", {c.x + 310, c.y + 250, 250, 100}});
  return out;
}

// Worked out from the current screen on each call, so callers should ask again for each frame and
// not keep the result across a resize.
Rect SettingsCard() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? kSettingsLandscape : kSettingsPortrait);
}
Rect RealityCard() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? kRealityLandscape : kRealityPortrait);
}
Rect LeaveCard() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? kLeaveLandscape : kLeavePortrait);
}
// The landscape card is wider than tall and the portrait one taller than wide; the history view
// chooses its columns by that, so the proportions matter beyond looks.
Rect OverlayCard() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? Rect{24, 16, 1232, 688} : Rect{24, 96, 672, 1088});
}
Rect VideoPicture() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? Rect{320, 40, 640, 460} : Rect{40, 300, 640, 460});
}
// Starts below the picture in both orientations: the picture ends at 500 and this begins at 520,
// or at 760 and 800.
Rect VideoCountdown() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? Rect{0, 520, 1280, 70} : Rect{0, 800, 720, 70});
}
Rect FreeSpinAward() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? Rect{24, 108, 648, 76} : Rect{40, 276, 640, 96});
}
// In portrait it runs from 350 to 390 and so crosses the reel window's top edge at 384; in
// landscape it ends at 190, 4 above the edge at 194.
Rect FreeSpinBadge() noexcept {
  const Screen& s = Current();
  return Centred(s, s.landscape ? Rect{204, 150, 280, 40} : Rect{220, 350, 280, 40});
}

Rect ReelWindow() noexcept { return Centred(Current(), BaseReelWindow(Current())); }
// Takes the same index, from 0 to 14, as the CellBack spots; the index is not checked.
Rect CellRect(int index) noexcept { return Centred(Current(), BaseCell(Current(), index)); }

void Arranger::Awake() { Arrange(); }

void Arranger::Update() {
  // Comparing for inequality is enough: several changes between two updates cost a single
  // rearrangement with the latest screen.
  if (arranged_ != Generation()) Arrange();
}

void Arranger::Arrange() {
  arranged_ = Generation();
  const Screen& s = Current();
  // The focus bounds follow the whole canvas, and are set even for an Arranger without spots.
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->focusBounds = s.Whole();
  if (!spots) return;
  engine::Scene& scene = gameObject().scene();
  for (const Spot& spot : spots(s))
    if (engine::GameObject* o = scene.Find(spot.name)) o->rect = Place(s, spot.r, spot.x, spot.y);
  // Runs after the objects have moved, so it can read their new rectangles or adjust them.
  if (after) after();
}

// Both functions are kept by the component and called again after each resize, so whatever they
// capture by reference must live as long as the scene.
Arranger& AddArranger(engine::Scene& s, std::function<Spots(const Screen&)> spots,
                      std::function<void()> after) {
  auto& a = s.CreateObject("Layout").AddComponent<Arranger>();
  a.spots = std::move(spots);
  a.after = std::move(after);
  return a;
}

engine::Color LineColor(int line) noexcept {
  static constexpr engine::Color kColors[] = {
      {255, 214, 64, 255},  {255, 96, 96, 255},   {96, 220, 255, 255},
      {150, 255, 110, 255}, {255, 130, 230, 255}, {255, 160, 60, 255},
      {170, 140, 255, 255}, {80, 255, 200, 255},  {255, 255, 160, 255},
  };
  constexpr int n = static_cast<int>(sizeof(kColors) / sizeof(kColors[0]));
  return kColors[((line % n) + n) % n];
}

std::vector<float> LineDash(int line) {
  if (line <= 0 || line >= 25) return {};
  const int k = line - 1;  // 24 patterns: 4 dash lengths x 2 gaps x 3 kinds of middle
  static constexpr float kDash[] = {48, 34, 22, 12};
  static constexpr float kSpace[] = {10, 18};
  static constexpr float kMiddle[] = {0, 4, 10};  // none, a dot, a short dash
  const float dash = kDash[k / 6], gap = kSpace[(k / 3) % 2], middle = kMiddle[k % 3];
  // A zero middle is left out together with its second gap, or the two gaps would join into one of
  // double length.
  if (middle == 0) return {dash, gap};
  return {dash, gap, middle, gap};
}

}  // namespace slots::layout
