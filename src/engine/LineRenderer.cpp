#include "engine/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Backend.h"
#include "engine/Runtime.h"

namespace engine {

bool AnimatedLineRenderer::AddPoint(Vec3 p, float duration) {
  double start = Time::time();
  if (!points_.empty()) {
    const auto& last = points_.back();
    if (std::hypot(p.x - last.p.x, p.y - last.p.y) < minDistance) return false;
    // Segments queue up: one starts growing when the one before it has finished.
    start = std::max(start, last.added + static_cast<double>(last.duration));
  }
  points_.push_back({p, duration, start});
  return true;
}

double AnimatedLineRenderer::NextFrameIn() const {
  if (points_.size() < 2) return kNoFrame;
  const Point& last = points_.back();
  const double now = Time::time();
  if (now >= last.added + static_cast<double>(last.duration)) return kNoFrame;
  // A segment waiting for its turn grows later; the one before it is growing meanwhile.
  return 0.0;
}

namespace {

// Draws a to e with the dash pattern, starting `phase` units into it; returns the phase at e.
float DrawDashed(IRenderBackend& b, Vec2 a, Vec2 e, float width, Color color, const std::vector<float>& dash,
                 float period, float phase) {
  const float len = std::hypot(e.x - a.x, e.y - a.y);
  if (len <= 0) return phase;
  const auto at = [&](float d) { return Vec2{a.x + (e.x - a.x) * d / len, a.y + (e.y - a.y) * d / len}; };
  float d = 0;
  while (d < len) {
    // Which piece of the pattern the point d is in, and how much of it is left.
    float into = std::fmod(phase + d, period);
    std::size_t piece = 0;
    while (piece + 1 < dash.size() && into >= dash[piece]) into -= dash[piece++];
    const float step = std::min(std::max(dash[piece] - into, 1e-3f), len - d);
    if (piece % 2 == 0) b.DrawLine(at(d), at(d + step), width, color);
    d += step;
  }
  return std::fmod(phase + len, period);
}

}  // namespace

void AnimatedLineRenderer::Render(IRenderBackend& b) const {
  const double now = Time::time();
  float period = 0;
  for (const float x : dash) period += std::max(x, 0.0f);
  const bool dashed =
      dash.size() >= 2 && period > 0 && std::all_of(dash.begin(), dash.end(), [](float x) { return x > 0; });
  float phase = 0;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const auto& a = points_[i - 1].p;
    const auto& q = points_[i];
    if (now < q.added) break;
    const double f = q.duration <= 0 ? 1.0 : std::clamp((now - q.added) / q.duration, 0.0, 1.0);
    const Vec2 end{a.x + static_cast<float>(f) * (q.p.x - a.x), a.y + static_cast<float>(f) * (q.p.y - a.y)};
    if (dashed)
      phase = DrawDashed(b, {a.x, a.y}, end, width, color, dash, period, phase);
    else
      b.DrawLine({a.x, a.y}, end, width, color);
  }
}

}  // namespace engine
