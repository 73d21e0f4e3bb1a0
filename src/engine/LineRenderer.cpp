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

void AnimatedLineRenderer::Render(IRenderBackend& b) const {
  const double now = Time::time();
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const auto& a = points_[i - 1].p;
    const auto& q = points_[i];
    if (now < q.added) break;
    const double f = q.duration <= 0 ? 1.0 : std::clamp((now - q.added) / q.duration, 0.0, 1.0);
    const Vec2 end{a.x + static_cast<float>(f) * (q.p.x - a.x), a.y + static_cast<float>(f) * (q.p.y - a.y)};
    b.DrawLine({a.x, a.y}, end, width, color);
  }
}

}  // namespace engine
