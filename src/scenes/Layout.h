// Where everything sits, in portrait and in landscape, on a canvas of any size. The front-end
// tells the screen it shows (SetScreen, from its window or viewport and the safe-area insets);
// the canvas then covers the whole screen, the background reaches every edge, and the controls
// and texts of each scene sit inside the safe area, arranged for a base box of 720x1280
// (portrait) or 1280x720 (landscape) that the safe area always holds. The short side of the base
// box is 720 units on a phone's short side, so the floors below hold on any phone at least as
// large as 390x844 CSS pixels: controls are at least kMinControl units, texts at least kMinText.
// This file is the one place that decides positions: each scene's objects are placed by name
// (Arranger), again whenever the screen changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Lines.h"
#include "engine/Geometry.h"
#include "engine/Object.h"

namespace slots::layout {

// The portrait base box, and the canvas of the default screen.
inline constexpr float kCanvasW = 720.0f;
inline constexpr float kCanvasH = 1280.0f;

// The floors every arrangement keeps, in canvas units: 44 and 12 CSS pixels on a 390x844 phone
// with safe areas as deep as an iPhone's.
inline constexpr float kMinControl = 88.0f;
inline constexpr float kMinText = 24.0f;

// Safe-area insets in the viewport's own pixels (CSS pixels, window points).
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

// The screen the scenes are arranged for.
struct Screen {
  float w = kCanvasW, h = kCanvasH;             // the canvas, in units
  engine::Rect safe{0, 0, kCanvasW, kCanvasH};  // where controls and texts go
  bool landscape = false;                       // the viewport is wider than tall
  float unitsPerPixel = 1.0f;                   // canvas units per viewport pixel
  [[nodiscard]] engine::Rect Whole() const noexcept { return {0, 0, w, h}; }
  // The base box: 720x1280, or 1280x720 in landscape.
  [[nodiscard]] engine::Vec2 Base() const noexcept {
    return landscape ? engine::Vec2{kCanvasH, kCanvasW} : engine::Vec2{kCanvasW, kCanvasH};
  }
};

// The screen for a viewport of w x h pixels with these insets: one scale (units per pixel)
// chosen so the safe area holds the base box, the canvas covering the whole viewport. A
// viewport of no size counts as the portrait default.
[[nodiscard]] Screen ScreenFor(float viewportW, float viewportH, Insets insets = {}) noexcept;

// The screen the front-end shows now (the portrait default until one is set), and how many times
// it changed: an arrangement made for an older count is made again.
[[nodiscard]] const Screen& Current() noexcept;
[[nodiscard]] std::uint64_t Generation() noexcept;
void SetScreen(const Screen& screen) noexcept;

// How a rectangle of the base box follows the screen along one axis: with the safe area's start,
// centre or end; Fill spans the whole canvas; Bleed keeps the start's position but reaches back to
// the canvas's edge (a bar along the top), BleedEnd the same towards the far edge.
enum class Pin : std::uint8_t { Start, Middle, End, Fill, Bleed, BleedEnd };
[[nodiscard]] engine::Rect Place(const Screen& s, engine::Rect base, Pin x, Pin y) noexcept;

// One object's place: its name, its rectangle in the base box and how it follows the screen.
struct Spot {
  std::string name;
  engine::Rect r;
  Pin x = Pin::Middle, y = Pin::Middle;
};
using Spots = std::vector<Spot>;

// The scenes' arrangements for a screen: the menus by the names of the machines they show (About:
// those with a measured return), a machine scene with or without the collection's quests.
[[nodiscard]] Spots StartSpots(const Screen& s, const std::vector<std::string>& machines);
[[nodiscard]] Spots SelectSpots(const Screen& s, const std::vector<std::string>& machines);
[[nodiscard]] Spots AboutSpots(const Screen& s, const std::vector<std::string>& measured);
[[nodiscard]] Spots MachineSpots(const Screen& s, bool collection);
// The settings panel (every scene has one) and the machine's reality check.
[[nodiscard]] Spots SettingsSpots(const Screen& s);
[[nodiscard]] Spots RealitySpots(const Screen& s);
// The question before leaving a machine with free spins left.
[[nodiscard]] Spots LeaveSpots(const Screen& s);

// Cards the overlays draw in, in canvas units on the current screen.
[[nodiscard]] engine::Rect SettingsCard() noexcept;
[[nodiscard]] engine::Rect RealityCard() noexcept;
[[nodiscard]] engine::Rect LeaveCard() noexcept;
// The pay table's and the history's card: tall in portrait, wide in landscape.
[[nodiscard]] engine::Rect OverlayCard() noexcept;
// The rewarded video's picture and its countdown line.
[[nodiscard]] engine::Rect VideoPicture() noexcept;
[[nodiscard]] engine::Rect VideoCountdown() noexcept;
// The free-spin award line and the badge of free spins left.
[[nodiscard]] engine::Rect FreeSpinAward() noexcept;
[[nodiscard]] engine::Rect FreeSpinBadge() noexcept;

// The reel window: five reels of three cells, reel 1 on the left, on the current screen.
[[nodiscard]] engine::Rect ReelWindow() noexcept;
// Rectangle of reel image `index` (0..14): reel index / 3, row index % 3.
[[nodiscard]] engine::Rect CellRect(int index) noexcept;

// Places the scene's objects by name whenever the screen changes: on Awake (the scene's first
// arrangement, before any Start) and on the first Update after a change. `after` runs after
// each arrangement, for what follows from the new places (the pay lines through the cells).
class Arranger : public engine::Component {
 public:
  std::function<Spots(const Screen&)> spots;
  std::function<void()> after;
  void Awake() override;
  void Update() override;
  // Places every named object of the scene that the spots list; the others keep their rect.
  void Arrange();

 private:
  std::uint64_t arranged_ = 0;
};
// The scene's arranger, on an object of its own ("Layout").
Arranger& AddArranger(engine::Scene& s, std::function<Spots(const Screen&)> spots,
                      std::function<void()> after = nullptr);

// The 25 pay lines as grid cells (1..15), reel 1 first; line index 0..24.
inline constexpr const auto& kPayLines = core::kLines25;

// A colour per pay line, so crossing lines stay apart.
[[nodiscard]] engine::Color LineColor(int line) noexcept;
// A dash pattern per pay line (0..24), each different, so a line is known by its pattern alone:
// line 0 is solid (empty), the others a long dash and a gap, some with a dot or a short dash
// between. Canvas units, drawn then gap.
[[nodiscard]] std::vector<float> LineDash(int line);

}  // namespace slots::layout
