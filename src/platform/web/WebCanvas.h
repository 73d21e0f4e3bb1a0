// The browser's render backend: every draw call of a frame goes to the page's Canvas 2D
// context (shell/slots.js), on a logical 720x1280 canvas that the page scales to the screen's
// device pixels. Sprites are the artwork exported at build time, drawn by name; text is fitted
// by the same rules as the native canvas, measured with the page's DejaVu Sans.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

#include "engine/Backend.h"
#include "render/TextFit.h"

namespace slots::platform::web {

class WebCanvas final : public engine::IRenderBackend {
 public:
  void BeginFrame() override;
  // The page's canvas keeps its pixels between frames (until it is resized: the page then asks
  // for a whole frame).
  [[nodiscard]] bool Retains() const override { return true; }
  void BeginRegions(std::span<const engine::Rect> rects) override;
  // The base layer: an offscreen canvas of the page's, copied pixel for pixel into the frame's
  // rectangles instead of drawing the bottom layers again.
  [[nodiscard]] bool CachesBase() const override { return true; }
  void BeginBase() override;
  void EndBase() override;
  void DrawBase() override;
  void DrawSprite(const engine::Sprite& sprite, engine::Rect dst, float alpha) override;
  void DrawRect(engine::Rect r, engine::Color c, float radius, float lineWidth) override;
  void DrawText(std::string_view utf8, engine::Rect box, float size, engine::Color c, engine::TextAlign align,
                bool bold) override;
  void DrawLine(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) override;
  void DrawArc(engine::Vec2 centre, float radius, float a0, float a1, float width, engine::Color c) override;
  void EndFrame() override;
  // Offers the frame as a PNG download named after the path's last part.
  bool SavePng(const std::string& path) override;

 private:
  // Fitted text by its text, box, size, alignment and weight: labels rarely change, and
  // measuring goes through the page.
  const render::FittedText& Fit(std::string_view utf8, engine::Rect box, float size, engine::TextAlign align,
                                bool bold);
  std::unordered_map<std::string, render::FittedText> fits_;
};

}  // namespace slots::platform::web
