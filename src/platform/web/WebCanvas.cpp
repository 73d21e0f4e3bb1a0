/*
 * Turns the engine's draw calls into calls on the page's `Slots.canvas`, where the drawing itself
 * happens. Calls that would leave no mark are mostly dropped here, before they cross into
 * JavaScript; colours cross as one packed integer. Text takes a longer path: it is first fitted to
 * its box with widths and metrics measured by the page, the result is kept in a map, and the
 * fitted lines are then drawn one by one inside a clip.
 */
#include "platform/web/WebCanvas.h"

#include <emscripten.h>

#include <cstdio>
#include <vector>

// The page's drawing calls (shell/slots.js keeps the context and the pictures).
EM_JS(void, slots_js_begin, (), { Slots.canvas.begin(); });
EM_JS(void, slots_js_end, (), { Slots.canvas.end(); });
// `xywh` is a byte address, so `>> 2` makes it an index into the float heap. `subarray` is a view
// of that memory, not a copy, so the page has to use it before the call returns.
EM_JS(void, slots_js_regions, (const float* xywh, int count),
      { Slots.canvas.regions(HEAPF32.subarray(xywh >> 2, (xywh >> 2) + 4 * count)); });
EM_JS(void, slots_js_begin_base, (), { Slots.canvas.beginBase(); });
EM_JS(void, slots_js_end_base, (), { Slots.canvas.endBase(); });
EM_JS(void, slots_js_draw_base, (), { Slots.canvas.drawBase(); });
EM_JS(void, slots_js_sprite, (const char* name, float x, float y, float w, float h, float alpha),
      { Slots.canvas.sprite(UTF8ToString(name), x, y, w, h, alpha); });
// A packed colour with red of 128 or more arrives negative; `>>> 0` makes it unsigned again:
// opaque red comes as -16776961 and becomes 4278190335 (0xFF0000FF).
EM_JS(void, slots_js_rect, (float x, float y, float w, float h, int rgba, float radius, float lineWidth),
      { Slots.canvas.rect(x, y, w, h, rgba >>> 0, radius, lineWidth); });
EM_JS(void, slots_js_clip, (float x, float y, float w, float h), { Slots.canvas.clip(x, y, w, h); });
EM_JS(void, slots_js_unclip, (), { Slots.canvas.unclip(); });
EM_JS(void, slots_js_text, (const char* text, double x, double y, double size, int bold, int rgba),
      { Slots.canvas.text(UTF8ToString(text), x, y, size, bold != 0, rgba >>> 0); });
EM_JS(void, slots_js_line, (float ax, float ay, float bx, float by, float width, int rgba),
      { Slots.canvas.line(ax, ay, bx, by, width, rgba >>> 0); });
EM_JS(void, slots_js_arc, (float cx, float cy, float r, float a0, float a1, float width, int rgba),
      { Slots.canvas.arc(cx, cy, r, a0, a1, width, rgba >>> 0); });
EM_JS(void, slots_js_png, (const char* file), { Slots.canvas.downloadPng(UTF8ToString(file)); });
EM_JS(double, slots_js_measure, (const char* text, double size, int bold),
      { return Slots.canvas.measure(UTF8ToString(text), size, bold != 0); });
EM_JS(void, slots_js_metrics, (double size, int bold, double* out), {
  const m = Slots.canvas.metrics(size, bold != 0);
  HEAPF64[out >> 3] = m.ascent;
  HEAPF64[(out >> 3) + 1] = m.descent;
  HEAPF64[(out >> 3) + 2] = m.height;
});

namespace slots::platform::web {
namespace {

// Red sits in the top byte and alpha in the lowest: 255, 128, 0, 255 gives 0xFF8000FF. The shifts
// are done unsigned, as red shifted by 24 can pass the range of int.
int Rgba(engine::Color c) {
  return static_cast<int>((static_cast<unsigned>(c.r) << 24) | (static_cast<unsigned>(c.g) << 16) |
                          (static_cast<unsigned>(c.b) << 8) | c.a);
}

// Lets the shared fitting rules measure with the page's font. Weight is fixed for the object's
// life, while `SetSize` must come before measuring, since the size starts at 0.
class PageMeasure final : public render::TextMeasure {
 public:
  explicit PageMeasure(bool bold) : bold_(bold) {}
  void SetSize(double size) override { size_ = size; }
  render::FontMetrics Metrics() override {
    double m[3] = {0, 0, 0};
    slots_js_metrics(size_, bold_ ? 1 : 0, m);
    return {m[0], m[1], m[2]};
  }
  double Width(const std::string& text) override {
    return slots_js_measure(text.c_str(), size_, bold_ ? 1 : 0);
  }

 private:
  bool bold_;
  double size_ = 0;
};

}  // namespace

void WebCanvas::BeginFrame() { slots_js_begin(); }
void WebCanvas::EndFrame() { slots_js_end(); }

// Flattens the rectangles to four floats each; the vector lives until the page's call has
// returned.
void WebCanvas::BeginRegions(std::span<const engine::Rect> rects) {
  std::vector<float> xywh;
  xywh.reserve(rects.size() * 4);
  for (const engine::Rect& r : rects) xywh.insert(xywh.end(), {r.x, r.y, r.w, r.h});
  slots_js_regions(xywh.data(), static_cast<int>(rects.size()));
}

void WebCanvas::BeginBase() { slots_js_begin_base(); }
void WebCanvas::EndBase() { slots_js_end_base(); }
void WebCanvas::DrawBase() { slots_js_draw_base(); }

void WebCanvas::DrawSprite(const engine::Sprite& sprite, engine::Rect dst, float alpha) {
  if (sprite.name.empty() || dst.w <= 0 || dst.h <= 0 || alpha <= 0) return;
  slots_js_sprite(sprite.name.c_str(), dst.x, dst.y, dst.w, dst.h, alpha < 1 ? alpha : 1);
}

void WebCanvas::DrawRect(engine::Rect r, engine::Color c, float radius, float lineWidth) {
  if (r.w <= 0 || r.h <= 0) return;
  slots_js_rect(r.x, r.y, r.w, r.h, Rgba(c), radius, lineWidth);
}

const render::FittedText& WebCanvas::Fit(std::string_view utf8, engine::Rect box, float size,
                                         engine::TextAlign align, bool bold) {
  // Holds everything but the text that affects the fit; colour is left out, so a recoloured label
  // reuses its entry. The closing bar keeps text that starts with digits apart from the numbers.
  char key[96];
  std::snprintf(key, sizeof key, "%g %g %g %g %g %d %d|", static_cast<double>(box.x),
                static_cast<double>(box.y), static_cast<double>(box.w), static_cast<double>(box.h),
                static_cast<double>(size), static_cast<int>(align), bold ? 1 : 0);
  std::string k = key;
  k += utf8;
  if (auto it = fits_.find(k); it != fits_.end()) return it->second;
  // Clearing ends every reference handed out earlier, so a caller must finish with one fit before
  // asking for another.
  if (fits_.size() > 2048) fits_.clear();  // counters change every spin: start over now and then
  PageMeasure m(bold);
  return fits_.emplace(std::move(k), render::FitText(m, utf8, box, size, align)).first->second;
}

void WebCanvas::DrawText(std::string_view utf8, engine::Rect box, float size, engine::Color c,
                         engine::TextAlign align, bool bold) {
  if (utf8.empty() || box.w <= 0 || box.h <= 0 || size <= 0) return;
  const render::FittedText& fit = Fit(utf8, box, size, align, bold);
  // The clip must be paired with the unclip below, or later drawing would stay confined to this
  // box.
  slots_js_clip(box.x, box.y, box.w, box.h);
  for (const auto& l : fit.lines)
    slots_js_text(l.text.c_str(), l.x, l.baseline, fit.size, bold ? 1 : 0, Rgba(c));
  slots_js_unclip();
}

void WebCanvas::DrawLine(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) {
  if (width <= 0) return;
  slots_js_line(a.x, a.y, b.x, b.y, width, Rgba(c));
}

void WebCanvas::DrawArc(engine::Vec2 centre, float radius, float a0, float a1, float width, engine::Color c) {
  if (width <= 0 || radius <= 0 || a1 <= a0) return;
  slots_js_arc(centre.x, centre.y, radius, a0, a1, width, Rgba(c));
}

// "shots/a.png" is offered as "a.png"; a path with no slash is used whole. The page reports
// nothing back, so true means only that the request was made.
bool WebCanvas::SavePng(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  slots_js_png((slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
  return true;
}

}  // namespace slots::platform::web
