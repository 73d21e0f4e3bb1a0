// The software canvas: every frame of the game drawn with cairo into one image surface
// (720x1280 logical units), shared by the headless mode and the window front-end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/Backend.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace slots::render {

class Canvas final : public engine::IRenderBackend {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 1280;

  explicit Canvas(int width = kWidth, int height = kHeight);
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Clears to opaque black.
  void BeginFrame() override;
  // The image keeps its pixels: a frame may clear and redraw only some rectangles of it.
  [[nodiscard]] bool Retains() const override { return true; }
  void BeginRegions(std::span<const engine::Rect> rects) override;
  // The base layer: a second image the frame's bottom layers are drawn into once.
  [[nodiscard]] bool CachesBase() const override { return true; }
  void BeginBase() override;
  void EndBase() override;
  void DrawBase() override;
  void DrawSprite(const engine::Sprite& sprite, engine::Rect dst, float alpha) override;
  void DrawRect(engine::Rect r, engine::Color c, float radius, float lineWidth) override;
  // "DejaVu Sans" at size canvas units, centred vertically in the box; lines break at '\n' and
  // wrap at spaces when the box is tall enough, and the size shrinks until the text fits.
  void DrawText(std::string_view utf8, engine::Rect box, float size, engine::Color c, engine::TextAlign align,
                bool bold) override;
  void DrawLine(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) override;
  void DrawArc(engine::Vec2 centre, float radius, float a0, float a1, float width, engine::Color c) override;
  void EndFrame() override;
  // Writes the canvas as a PNG file; false when the file cannot be written.
  bool SavePng(const std::string& path) override;

  // Premultiplied ARGB32 pixels, row by row, stride() bytes apart.
  [[nodiscard]] const std::uint8_t* data() const;
  [[nodiscard]] int stride() const;
  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  // The pixel at (x, y) as 0xAARRGGBB (premultiplied); 0 outside the canvas.
  [[nodiscard]] std::uint32_t Pixel(int x, int y) const;
  // True when every pixel equals the first one.
  [[nodiscard]] bool Blank() const;
  // A cheap hash of all pixels, to tell whether a frame changed.
  [[nodiscard]] std::uint64_t Hash() const;

 private:
  // A sprite scaled once to the size it is drawn at, so a frame only copies pixels.
  using ScaledKey = std::tuple<std::string, const void*, int, int, int, int>;
  cairo_surface_t* Scaled(const engine::Sprite& sprite, int w, int h);

  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  cairo_surface_t* base_ = nullptr;  // made on first use
  cairo_t* other_ = nullptr;         // the context not drawing now (the base's, or the frame's)
  std::map<ScaledKey, cairo_surface_t*> scaled_;
};

}  // namespace slots::render
