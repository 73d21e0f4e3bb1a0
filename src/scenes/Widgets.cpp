/*
 * Draws panels, button faces and sprites with plain rectangles, text and images, and creates the
 * objects that carry them. The Render methods read the object's rectangle and the component's
 * fields on each call, so a change to either shows at the next drawing. Within a Render the order
 * of the calls is the stacking order. The Add helpers fill in a new object and return its
 * component for the caller to finish.
 */
#include "scenes/Widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace slots::ui {

// Scales red, green and blue and keeps the alpha. Fractions are cut off, so 201 at 0.5 becomes
// 100; a factor above 1 brightens up to 255.
engine::Color Darker(engine::Color c, float f) noexcept {
  auto scale = [f](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
  };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

engine::Color WithAlpha(engine::Color c, std::uint8_t a) noexcept { return {c.r, c.g, c.b, a}; }

void Panel::Render(engine::IRenderBackend& b) const {
  const engine::Rect r = gameObject().rect;
  b.DrawRect(r, fill, radius, 0.0f);
  if (shine > 0) {
    const engine::Rect top{r.x + 3, r.y + 3, r.w - 6, r.h * 0.45f};
    // The band's alpha is at most 60: a shine of 0.5 gives 30, and values above 1 count as 1. Its
    // radius shrinks by the same 3 units as its inset, to stay parallel to the plate's corners.
    b.DrawRect(top,
               engine::Color{255, 255, 255, static_cast<std::uint8_t>(std::clamp(shine, 0.0f, 1.0f) * 60)},
               std::max(0.0f, radius - 3), 0.0f);
  }
  // Drawn last, so the shine doesn't cover it. A width of 0 is what the filled rectangles above
  // pass, so a missing border has to be skipped, not drawn with 0.
  if (borderWidth > 0) b.DrawRect(r, border, radius, borderWidth);
}

void ButtonFace::Render(engine::IRenderBackend& b) const {
  const engine::Rect r = gameObject().rect;
  const auto* button = GetComponent<engine::Button>();
  const bool down = button && button->pressed();
  const bool off = button && !button->interactable;
  // Disabled wins over pressed, so a disabled button never shows the pressed shade.
  const engine::Color base = off ? Darker(fill, 0.45f) : down ? Darker(fill, 0.7f) : fill;
  // Half the shorter side gives a circle only on a square rectangle; on any other it gives a
  // capsule.
  const float rad = round ? std::min(r.w, r.h) / 2 : radius;
  // The pressed plate shrinks and sinks: a 100 by 60 button becomes 96 by 56, moved 2 right and 3
  // down. The shadow keeps using the full rectangle and stays put.
  const engine::Rect plate = down ? engine::Rect{r.x + 2, r.y + 3, r.w - 4, r.h - 4} : r;
  // A drop shadow, the plate, a shine on its upper half and the rim.
  b.DrawRect({r.x, r.y + 5, r.w, r.h}, engine::Color{0, 0, 0, 90}, rad, 0.0f);
  b.DrawRect(plate, base, rad, 0.0f);
  if (round) {
    // On a circle the shine is a capsule across its upper part, whose ends stay well inside
    // the rim (a band as wide as the plate would stick out at its corners).
    const float r0 = std::min(plate.w, plate.h) / 2;
    const engine::Vec2 c = plate.Center();
    // With a radius of 100 the band is 120 by 70 with end radius 35. Its ends are centred 25
    // sideways and 53 up, about 59 from the middle, so they reach about 94 and stay inside the
    // rim.
    b.DrawRect({c.x - 0.6f * r0, c.y - 0.88f * r0, 1.2f * r0, 0.7f * r0}, engine::Color{255, 255, 255, 45},
               0.35f * r0, 0.0f);
  } else {
    b.DrawRect({plate.x + 4, plate.y + 4, plate.w - 8, plate.h * 0.42f}, engine::Color{255, 255, 255, 45},
               std::max(0.0f, rad - 4), 0.0f);
  }
  b.DrawRect(plate, border, rad, 2.5f);
  engine::Rect textBox = plate;
  if (icon) {
    const float side = std::min(plate.h * 0.62f, plate.w * 0.62f);
    // On a 200 by 100 plate with a caption the icon is 62 wide and starts at 20, which leaves the
    // text the 118 units from 82 on. Without a caption it is centred.
    const float ix = caption.empty() ? plate.x + (plate.w - side) / 2 : plate.x + plate.h * 0.2f;
    b.DrawSprite(*icon, {ix, plate.y + (plate.h - side) / 2, side, side}, off ? 0.5f : 1.0f);
    if (!caption.empty()) textBox = {ix + side, plate.y, plate.x + plate.w - ix - side, plate.h};
  }
  if (!caption.empty())
    b.DrawText(caption, {textBox.x + 6, textBox.y, textBox.w - 12, textBox.h}, fontSize,
               off ? Darker(text, 0.6f) : text, engine::TextAlign::Center, true);
}

void SpriteView::Render(engine::IRenderBackend& b) const {
  // Also keeps the divisions below from dividing by zero.
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return;
  const engine::Rect r = gameObject().rect;
  // The smaller ratio makes the whole sprite fit. A 200 by 100 sprite in a 100 by 100 rectangle
  // gets 0.5, is drawn 100 by 50 and is centred with 25 above and below.
  const float k = std::min(r.w / static_cast<float>(sprite->width), r.h / static_cast<float>(sprite->height));
  const float w = static_cast<float>(sprite->width) * k, h = static_cast<float>(sprite->height) * k;
  b.DrawSprite(*sprite, {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h}, alpha);
}

engine::Text& AddLabel(engine::Scene& s, const std::string& name, engine::Rect r, float size,
                       engine::Color color, engine::TextAlign align, bool bold, const std::string& text,
                       int sortOrder) {
  auto& o = s.CreateObject(name);
  o.rect = r;
  o.sortOrder = sortOrder;
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = size;
  t.color = color;
  t.align = align;
  t.bold = bold;
  t.text = text;
  return t;
}

Panel& AddPanel(engine::Scene& s, const std::string& name, engine::Rect r, engine::Color fill, float radius,
                int sortOrder) {
  auto& o = s.CreateObject(name);
  o.rect = r;
  o.sortOrder = sortOrder;
  auto& p = o.AddComponent<Panel>();
  p.fill = fill;
  p.radius = radius;
  return p;
}

// The look is copied into the face, so changing it later doesn't affect this button. No label or
// action is set here; the caller adds those.
engine::Button& AddButton(engine::Scene& s, const std::string& name, engine::Rect r,
                          const std::string& caption, const ButtonLook& look, int sortOrder) {
  auto& o = s.CreateObject(name);
  o.rect = r;
  o.sortOrder = sortOrder;
  auto& b = o.AddComponent<engine::Button>();
  auto& f = o.AddComponent<ButtonFace>();
  f.caption = caption;
  f.fill = look.fill;
  f.border = look.border;
  f.text = look.text;
  f.fontSize = look.fontSize;
  f.radius = look.radius;
  f.round = look.round;
  return b;
}

}  // namespace slots::ui
