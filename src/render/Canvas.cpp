#include "render/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/Shapes.h"

namespace slots::render {
namespace {

using detail::RoundedRectPath;

constexpr const char* kFont = "DejaVu Sans";
constexpr double kMinTextSize = 4.0;

void SetColor(cairo_t* cr, engine::Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

double TextWidth(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// Breaks the text at '\n' and, where a paragraph is wider than maxWidth, at spaces.
std::vector<std::string> Layout(cairo_t* cr, std::string_view text, double maxWidth, bool wrap) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    std::string para(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (!wrap || TextWidth(cr, para) <= maxWidth) {
      lines.push_back(std::move(para));
    } else {
      std::string line;
      std::size_t pos = 0;
      while (pos <= para.size()) {
        std::size_t sp = para.find(' ', pos);
        if (sp == std::string::npos) sp = para.size();
        std::string word = para.substr(pos, sp - pos);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(cr, candidate) > maxWidth) {
          lines.push_back(std::move(line));
          line = std::move(word);
        } else {
          line = std::move(candidate);
        }
        pos = sp + 1;
      }
      lines.push_back(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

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

  // Shrink until every line fits the width and the lines fit the height.
  double s = size;
  std::vector<std::string> lines;
  cairo_font_extents_t fe{};
  while (true) {
    cairo_set_font_size(cr_, s);
    cairo_font_extents(cr_, &fe);
    const bool wrap = fe.height * 2 <= box.h;
    lines = Layout(cr_, utf8, box.w, wrap);
    double widest = 0;
    for (const auto& l : lines) widest = std::max(widest, TextWidth(cr_, l));
    const double tall = fe.height * static_cast<double>(lines.size());
    const bool fitsHeight = lines.size() == 1 || tall <= box.h;
    if ((widest <= box.w && fitsHeight) || s <= kMinTextSize) break;
    s = std::max(kMinTextSize, std::min(s * 0.92, s * box.w / std::max(widest, 1.0)));
  }

  SetColor(cr_, c);
  const double lineH = fe.height;
  const double block = lineH * static_cast<double>(lines.size());
  // The first baseline: the block of lines centred in the box, each line's ink between
  // ascent and descent.
  double baseline = box.y + (box.h - block) / 2 + (lineH - (fe.ascent + fe.descent)) / 2 + fe.ascent;
  for (const auto& l : lines) {
    const double w = TextWidth(cr_, l);
    double x = box.x;
    if (align == engine::TextAlign::Center) x = box.x + (box.w - w) / 2;
    if (align == engine::TextAlign::Right) x = box.x + box.w - w;
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, l.c_str());
    baseline += lineH;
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
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

void Canvas::DrawArc(engine::Vec2 centre, float radius, float a0, float a1, float width, engine::Color c) {
  if (width <= 0 || radius <= 0 || a1 <= a0) return;
  // Canvas angles start at twelve o'clock; cairo's at three, both turning clockwise on screen.
  const double quarter = std::numbers::pi / 2;
  SetColor(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_new_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, a0 - quarter, a1 - quarter);
  cairo_stroke(cr_);
}

void Canvas::EndFrame() { cairo_surface_flush(surface_); }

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
      h ^= row[x];
      h *= 1099511628211ull;
    }
  }
  return h;
}

}  // namespace slots::render
