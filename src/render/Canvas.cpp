/*
 * Draws rectangles, text, lines, arcs and scaled sprites with cairo into an image in memory, which
 * can then be saved, read or hashed. Drawing goes through cr_, which targets the frame image, or
 * the cached base image between BeginBase and EndBase, when cr_ and other_ are swapped. A frame
 * starts with BeginFrame or BeginRegions, may copy the base in with DrawBase, and ends with
 * EndFrame, which flushes cairo so that the pixels can be read directly.
 */
#include "render/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/Shapes.h"
#include "render/TextFit.h"

namespace slots::render {
namespace {

using detail::RoundedRectPath;

constexpr const char* kFont = "DejaVu Sans";

void SetColor(cairo_t* cr, engine::Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// The cairo font's measures, for the shared text fitting.
class CairoMeasure final : public TextMeasure {
 public:
  explicit CairoMeasure(cairo_t* cr) : cr_(cr) {}
  // The size stays set on the shared context after measuring, so DrawText sets the fitted size
  // again before it draws.
  void SetSize(double size) override { cairo_set_font_size(cr_, size); }
  FontMetrics Metrics() override {
    cairo_font_extents_t fe{};
    cairo_font_extents(cr_, &fe);
    return {fe.ascent, fe.descent, fe.height};
  }
  double Width(const std::string& s) override {
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    return e.x_advance;
  }

 private:
  cairo_t* cr_;
};

}  // namespace

// Sizes below 1 become 1, so the pixel at (0, 0) that Blank compares against exists. The
// initialisers use earlier members, so the declaration order in the class matters.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)) {
  BeginFrame();
  EndFrame();
}

Canvas::~Canvas() {
  for (auto& [key, surface] : scaled_) cairo_surface_destroy(surface);
  // However BeginBase and EndBase last swapped them, cr_ and other_ together hold both contexts,
  // so both are released here.
  if (other_) cairo_destroy(other_);
  if (base_) cairo_surface_destroy(base_);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::BeginFrame() {
  cairo_reset_clip(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  cairo_paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

// The rectangles become one clip that stays in force until EndFrame, so later draws cannot touch
// pixels outside them. Clipping can only shrink the current clip, hence the reset first. With no
// rectangles the clip is empty and nothing is drawn.
void Canvas::BeginRegions(std::span<const engine::Rect> rects) {
  cairo_reset_clip(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  for (const engine::Rect& r : rects) cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  cairo_clip(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  cairo_paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

// Calls must not nest, because a second swap would point cr_ back at the frame. The frame's
// context keeps its own clip while parked in other_, so a clip set by BeginRegions still holds
// after EndBase.
void Canvas::BeginBase() {
  if (!base_) {
    base_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    other_ = cairo_create(base_);
  }
  std::swap(cr_, other_);  // draws go to the base until EndBase
  BeginFrame();
}

void Canvas::EndBase() {
  // Without a matching BeginBase the target is not the base, and swapping would send the frame's
  // draws there.
  if (!base_ || cairo_get_target(cr_) != base_) return;
  cairo_surface_flush(base_);
  std::swap(cr_, other_);
}

void Canvas::DrawBase() {
  if (!base_) return;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr_, base_, 0, 0);
  cairo_paint(cr_);  // within the frame's rectangles
  cairo_restore(cr_);
}

// The returned surface belongs to scaled_ and lives until the cache is emptied, which a later call
// may do. The key holds the address of the pixels, not their content, so pixels edited in place
// would keep showing the old copy.
cairo_surface_t* Canvas::Scaled(const engine::Sprite& sprite, int w, int h) {
  ScaledKey key{sprite.name, sprite.pixels.data(), sprite.width, sprite.height, w, h};
  if (auto it = scaled_.find(key); it != scaled_.end()) return it->second;
  if (scaled_.size() >= 512) {  // sprites made and dropped at run time: start over
    for (auto& [k, surface] : scaled_) cairo_surface_destroy(surface);
    scaled_.clear();
  }
  // cairo only reads a source surface, so the const pixels are safe to wrap.
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(sprite.pixels.data()));
  cairo_surface_t* src = cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, sprite.width,
                                                             sprite.height, sprite.width * 4);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, static_cast<double>(w) / sprite.width, static_cast<double>(h) / sprite.height);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Filtering near the border samples outside the sprite; repeating the edge pixels there keeps
  // the edges from fading into transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  scaled_.emplace(std::move(key), out);
  return out;
}

void Canvas::DrawSprite(const engine::Sprite& sprite, engine::Rect dst, float alpha) {
  if (sprite.width <= 0 || sprite.height <= 0 || dst.w <= 0 || dst.h <= 0 || alpha <= 0) return;
  if (sprite.pixels.size() < static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height))
    return;
  // Caching by whole pixels lets nearly equal sizes share one copy, and the scale below makes up
  // the difference: a width of 100.4 uses the 100 pixel copy stretched by 1.004.
  const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  if (w <= 0 || h <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, dst.x, dst.y);
  cairo_scale(cr_, static_cast<double>(dst.w) / w, static_cast<double>(dst.h) / h);
  cairo_set_source_surface(cr_, Scaled(sprite, w, h), 0, 0);
  cairo_rectangle(cr_, 0, 0, w, h);
  cairo_clip(cr_);
  cairo_paint_with_alpha(cr_, std::min(1.0, static_cast<double>(alpha)));
  cairo_restore(cr_);
}

void Canvas::DrawRect(engine::Rect r, engine::Color c, float radius, float lineWidth) {
  if (r.w <= 0 || r.h <= 0) return;
  SetColor(cr_, c);
  if (lineWidth > 0) {
    // The outline lies inside the rectangle.
    const double half = lineWidth / 2.0;
    // A stroke is centred on its path, so the path is inset by half the width. For a 100x40 box
    // with line width 4 and radius 10 it is 96x36 with radius 8, and the outer edge keeps the
    // radius of 10.
    RoundedRectPath(cr_, r.x + half, r.y + half, r.w - lineWidth, r.h - lineWidth, radius - half);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
  } else {
    RoundedRectPath(cr_, r.x, r.y, r.w, r.h, radius);
    cairo_fill(cr_);
  }
}

void Canvas::DrawText(std::string_view utf8, engine::Rect box, float size, engine::Color c,
                      engine::TextAlign align, bool bold) {
  if (utf8.empty() || box.w <= 0 || box.h <= 0 || size <= 0) return;
  cairo_save(cr_);
  cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  cairo_clip(cr_);
  cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);

  CairoMeasure measure(cr_);
  const FittedText fit = FitText(measure, utf8, box, size, align);
  cairo_set_font_size(cr_, fit.size);
  SetColor(cr_, c);
  for (const auto& l : fit.lines) {
    cairo_move_to(cr_, l.x, l.baseline);
    cairo_show_text(cr_, l.text.c_str());
  }
  cairo_restore(cr_);
}

void Canvas::DrawLine(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) {
  if (width <= 0) return;
  SetColor(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr_, a.x, a.y);
  cairo_line_to(cr_, b.x, b.y);
  cairo_stroke(cr_);
  // The cap style persists on the context, so it is put back to keep the ends of later arcs flat.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

void Canvas::DrawArc(engine::Vec2 centre, float radius, float a0, float a1, float width, engine::Color c) {
  // An empty or reversed sweep has to stop here: cairo raises an end angle below the start by full
  // turns, which would draw almost a whole circle.
  if (width <= 0 || radius <= 0 || a1 <= a0) return;
  // Canvas angles start at twelve o'clock; cairo's at three, both turning clockwise on screen.
  const double quarter = std::numbers::pi / 2;
  SetColor(cr_, c);
  cairo_set_line_width(cr_, width);
  // The current path is not covered by cairo_save and cairo_restore, so a point left by earlier
  // text would otherwise be joined to the arc by a line.
  cairo_new_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, a0 - quarter, a1 - quarter);
  cairo_stroke(cr_);
}

void Canvas::EndFrame() {
  cairo_reset_clip(cr_);
  cairo_surface_flush(surface_);
}

bool Canvas::SavePng(const std::string& path) {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

const std::uint8_t* Canvas::data() const { return cairo_image_surface_get_data(surface_); }
int Canvas::stride() const { return cairo_image_surface_get_stride(surface_); }

std::uint32_t Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const auto* row = data() + static_cast<std::ptrdiff_t>(y) * stride();
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// An image filled evenly with any colour counts as blank, not just a black one.
bool Canvas::Blank() const {
  const std::uint32_t first = Pixel(0, 0);
  for (int y = 0; y < height_; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride());
    for (int x = 0; x < width_; ++x)
      if (row[x] != first) return false;
  }
  return true;
}

std::uint64_t Canvas::Hash() const {
  // FNV-1a over 64-bit words of each row.
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < height_; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride());
    for (int x = 0; x < width_; ++x) {
      // Each step mixes in one pixel and the product wraps modulo 2^64, so the order of pixels
      // matters. Equal hashes suggest equal frames but do not prove it.
      h ^= row[x];
      h *= 1099511628211ull;
    }
  }
  return h;
}

}  // namespace slots::render
