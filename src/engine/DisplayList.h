// What a frame draws, kept as data: each component's draw calls in drawing order, with the
// canvas rectangle each call can touch. Comparing a frame's list with the one before tells which
// parts of the canvas changed, so a backend that keeps its pixels redraws only those, and a frame
// in which nothing changed draws nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"
#include "engine/Geometry.h"

namespace engine {

// One draw call with its arguments.
struct DrawOp {
  enum class Kind : std::uint8_t { Sprite, Rect, Text, Line, Arc };
  Kind kind = Kind::Rect;
  bool bold = false;
  TextAlign align = TextAlign::Left;
  Color color;
  Rect rect;           // sprite and text box, rectangle; line ends (x, y)-(w, h); arc centre (x, y)
  float a = 0, b = 0;  // sprite alpha; rect radius and line width; arc radius and width; line width
  float c = 0, d = 0;  // arc angles
  const Sprite* sprite = nullptr;
  const void* pixels = nullptr;  // the sprite's pixels, to tell a new sprite at an old address
  std::string text;              // text; the sprite's name
  Rect bounds;                   // what the call can touch on the canvas

  [[nodiscard]] bool operator==(const DrawOp& o) const noexcept;
  // Makes the call on a backend.
  void Replay(IRenderBackend& backend) const;
};

// The calls of one component (or of the runtime's own drawing, owner null) in one frame.
struct DrawItem {
  const void* owner = nullptr;
  std::size_t first = 0, count = 0;  // its calls in the list's ops
  Rect bounds;                       // union of its calls' bounds; w = 0 when it drew nothing
};

// Records draw calls instead of drawing them.
class DisplayList final : public IRenderBackend {
 public:
  void Clear() noexcept;
  // The calls that follow belong to this owner, until the next Begin.
  void Begin(const void* owner);

  void BeginFrame() override {}
  void DrawSprite(const Sprite& sprite, Rect dst, float alpha) override;
  void DrawRect(Rect r, Color c, float radius, float lineWidth) override;
  void DrawText(std::string_view utf8, Rect box, float size, Color c, TextAlign align, bool bold) override;
  void DrawLine(Vec2 a, Vec2 b, float width, Color c) override;
  void DrawArc(Vec2 centre, float radius, float a0, float a1, float width, Color c) override;
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return false; }

  [[nodiscard]] const std::vector<DrawOp>& ops() const noexcept { return ops_; }
  [[nodiscard]] const std::vector<DrawItem>& items() const noexcept { return items_; }
  [[nodiscard]] bool SameItem(const DrawItem& mine, const DisplayList& other, const DrawItem& theirs) const;
  // Whether the first `count` items are those of `other`, drawn the same.
  [[nodiscard]] bool SamePrefix(const DisplayList& other, std::size_t count) const;
  // This list becomes the first `count` items of `other`.
  void CopyPrefix(const DisplayList& other, std::size_t count);

 private:
  void Add(DrawOp op);
  std::vector<DrawOp> ops_;
  std::vector<DrawItem> items_;
};

// The parts of the canvas a frame must redraw: a few whole-unit rectangles, or all of it.
class Damage {
 public:
  static constexpr std::size_t kMaxRects = 8;
  void Clear() noexcept;
  void All() noexcept { all_ = true; }
  // Adds a rectangle, rounded out to whole units; an empty one adds nothing.
  void Add(Rect r);
  [[nodiscard]] bool all() const noexcept { return all_; }
  [[nodiscard]] bool empty() const noexcept { return !all_ && rects_.empty(); }
  [[nodiscard]] const std::vector<Rect>& rects() const noexcept { return rects_; }
  [[nodiscard]] bool Touches(const Rect& r) const noexcept;
  // Rectangles covering more than this share of the canvas become the whole canvas (it is
  // cheaper to clear and draw it at once).
  void Settle(Rect canvas, float wholeShare = 0.6f);

 private:
  std::vector<Rect> rects_;
  bool all_ = false;
};

// What changed between two frames' lists: the bounds of every item that is new, gone or drew
// differently; the whole canvas when items changed their order.
void Diff(const DisplayList& before, const DisplayList& now, Damage& damage);

[[nodiscard]] bool Overlaps(const Rect& a, const Rect& b) noexcept;
[[nodiscard]] Rect Union(const Rect& a, const Rect& b) noexcept;

}  // namespace engine
