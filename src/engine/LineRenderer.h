// An animated line renderer: points appended with a duration; each new segment grows from
// the previous point to the new one over that many seconds of game time.
#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/Object.h"

namespace engine {

class AnimatedLineRenderer : public Component {
 public:
  float segmentDuration = 0.08f;  // seconds per segment
  float minDistance = 0.0f;       // a point closer than this to the previous one is refused
  float width = 8.0f;
  Color color{255, 230, 90, 230};
  // Dash pattern along the whole line, in canvas units: drawn, gap, drawn, gap...; empty draws
  // it solid. The pattern runs on from one segment into the next.
  std::vector<float> dash;

  // Appends a point; returns false (and keeps nothing) when it is too close to the last one.
  bool AddPoint(Vec3 p, float duration);
  void Clear() noexcept { points_.clear(); }
  struct Point {
    Vec3 p;
    float duration;
    double added;  // game time at which the segment to it starts growing
  };
  [[nodiscard]] const std::vector<Point>& points() const noexcept { return points_; }
  void Render(IRenderBackend& b) const override;
  // Frames while a segment is still to grow.
  [[nodiscard]] double NextFrameIn() const override;

 private:
  std::vector<Point> points_;
};

}  // namespace engine
