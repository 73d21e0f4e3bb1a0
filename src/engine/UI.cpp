#include "engine/UI.h"

#include <algorithm>
#include <cctype>
#include <numbers>
#include <utility>

namespace engine {

void Text::Render(IRenderBackend& b) const {
  if (!text.empty()) b.DrawText(text, gameObject().rect, fontSize, color, align, bold);
}

void InputField::SetText(const std::string& value) {
  std::string v;
  for (char ch : value) {
    if (contentType == ContentType::IntegerNumber && !std::isdigit(static_cast<unsigned char>(ch))) continue;
    v.push_back(ch);
  }
  if (characterLimit > 0 && v.size() > static_cast<std::size_t>(characterLimit))
    v.resize(static_cast<std::size_t>(characterLimit));
  text_ = std::move(v);
}

void InputField::Render(IRenderBackend& b) const {
  const Rect r = gameObject().rect;
  b.DrawRect(r, background, 10.0f, 0.0f);
  if (focused) b.DrawRect(r, Color{255, 220, 120, 255}, 10.0f, 3.0f);
  b.DrawText(text_, r, fontSize, color, TextAlign::Center, true);
}

void Image::Render(IRenderBackend& b) const {
  if (sprite)
    b.DrawSprite(*sprite, gameObject().rect, alpha);
  else if (drawWithoutSprite)
    b.DrawRect(gameObject().rect, color, cornerRadius, 0.0f);
}

void RadialProgress::Render(IRenderBackend& b) const {
  const Rect r = gameObject().rect;
  const float radius = std::min(r.w, r.h) / 2 - width / 2;
  const float full = 2 * std::numbers::pi_v<float>;
  b.DrawArc(r.Center(), radius, 0.0f, full, width, track);
  const float f = std::clamp(percent / 100.0f, 0.0f, 1.0f);
  if (f > 0) b.DrawArc(r.Center(), radius, 0.0f, full * f, width, fill);
}

void Button::PointerDown() {
  if (!interactable) return;
  pressed_ = true;
  for (auto& h : std::vector(onPointerDown)) h();
}

void Button::PointerCancel() {
  if (!std::exchange(pressed_, false)) return;
  for (auto& h : std::vector(onPointerCancel)) h();
}

void Button::PointerUp() {
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (!interactable) return;
  for (auto& h : std::vector(onPointerUp)) h();
  if (wasPressed)
    for (auto& h : std::vector(onClick)) h();
}

}  // namespace engine
