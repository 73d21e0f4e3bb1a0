// Small drawing components the scenes are made of (panels, button faces, sprite icons) and
// helpers that create a labelled object in one call.
#pragma once

#include <string>

#include "engine/Backend.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace slots::ui {

// A rounded rectangle with an optional border and a lighter top band, like a bevelled plate.
class Panel : public engine::Component {
 public:
  engine::Color fill{0, 0, 0, 150};
  engine::Color border{0, 0, 0, 0};
  float radius = 18.0f;
  float borderWidth = 0.0f;
  float shine = 0.0f;  // 0..1: strength of the lighter top half
  void Render(engine::IRenderBackend& b) const override;
};

// The face of a button: a plate that darkens while pressed, an optional icon and a caption.
class ButtonFace : public engine::Component {
 public:
  std::string caption;
  engine::SpritePtr icon;  // drawn inside the plate, left of the caption (or centred alone)
  engine::Color fill{60, 60, 60, 255};
  engine::Color border{255, 255, 255, 90};
  engine::Color text{255, 255, 255, 255};
  float radius = 18.0f;
  float fontSize = 28.0f;
  bool round = false;  // a circle instead of a rounded rectangle
  void Render(engine::IRenderBackend& b) const override;
};

// Draws a sprite into the object's rectangle; unlike engine::Image it can keep the sprite's
// aspect ratio.
class SpriteView : public engine::Component {
 public:
  engine::SpritePtr sprite;
  float alpha = 1.0f;
  void Render(engine::IRenderBackend& b) const override;
};

[[nodiscard]] engine::Color Darker(engine::Color c, float f) noexcept;
[[nodiscard]] engine::Color WithAlpha(engine::Color c, std::uint8_t a) noexcept;

// An object with a text label.
engine::Text& AddLabel(engine::Scene& s, const std::string& name, engine::Rect r, float size,
                       engine::Color color, engine::TextAlign align = engine::TextAlign::Center,
                       bool bold = false, const std::string& text = {}, int sortOrder = 2);

// An object with a panel.
Panel& AddPanel(engine::Scene& s, const std::string& name, engine::Rect r, engine::Color fill,
                float radius = 18.0f, int sortOrder = 0);

struct ButtonLook {
  engine::Color fill{60, 60, 60, 255};
  engine::Color border{255, 255, 255, 90};
  engine::Color text{255, 255, 255, 255};
  float fontSize = 28.0f;
  float radius = 18.0f;
  bool round = false;
};

// An object with a button and its face.
engine::Button& AddButton(engine::Scene& s, const std::string& name, engine::Rect r,
                          const std::string& caption, const ButtonLook& look, int sortOrder = 3);

}  // namespace slots::ui
