/*
 * Records draw calls as data, so that two frames can be compared and only the changed areas
 * redrawn. Calls that follow a Begin form one item, tied to its owner, and an item's operations
 * lie side by side in one shared array. Diff matches the items of two lists by owner and hands the
 * bounds of what changed to Damage. Damage keeps a short list of rectangles that do not overlap,
 * or gives up and marks everything. Replay later turns a recorded operation back into the backend
 * call.
 */
#include "engine/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Anti-aliasing reaches a little past a shape's edge: two canvas units cover it at any scale
// down to half a device pixel a unit.
constexpr float kMargin = 2.0f;

Rect Grow(Rect r, float by) noexcept { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

float Area(const Rect& r) noexcept { return r.w * r.h; }

bool SameColor(Color a, Color b) noexcept { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool SameRect(const Rect& a, const Rect& b) noexcept {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

bool Overlaps(const Rect& a, const Rect& b) noexcept {
  // Strict comparisons: rectangles that only share an edge do not overlap, such as one spanning x
  // 0 to 10 and one spanning 10 to 20.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect Union(const Rect& a, const Rect& b) noexcept {
  // An empty rectangle adds nothing; otherwise a new item's empty bounds would stretch every union
  // to the origin.
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawOp::operator==(const DrawOp& o) const noexcept {
  // Bounds are left out because they follow from the other fields. A sprite is compared by
  // address, pixel buffer address and name, which helps tell apart a different sprite that later
  // occupies the same address.
  return kind == o.kind && bold == o.bold && align == o.align && SameColor(color, o.color) &&
         SameRect(rect, o.rect) && a == o.a && b == o.b && c == o.c && d == o.d && sprite == o.sprite &&
         pixels == o.pixels && text == o.text;
}

// The kinds share the same few fields, so each case must unpack them just as the matching Draw
// method packed them: a line keeps its second end point in the rectangle's w and h, and an arc
// keeps its width in b and its angles in c and d.
void DrawOp::Replay(IRenderBackend& backend) const {
  switch (kind) {
    case Kind::Sprite:
      backend.DrawSprite(*sprite, rect, a);
      break;
    case Kind::Rect:
      backend.DrawRect(rect, color, a, b);
      break;
    case Kind::Text:
      backend.DrawText(text, rect, a, color, align, bold);
      break;
    case Kind::Line:
      backend.DrawLine({rect.x, rect.y}, {rect.w, rect.h}, a, color);
      break;
    case Kind::Arc:
      backend.DrawArc({rect.x, rect.y}, a, c, d, b, color);
      break;
  }
}

void DisplayList::Clear() noexcept {
  ops_.clear();
  items_.clear();
}

// The item starts at the index the next operation will get, and grows by one with each Add.
void DisplayList::Begin(const void* owner) { items_.push_back({owner, ops_.size(), 0, {}}); }

void DisplayList::Add(DrawOp op) {
  // Drawing before any Begin goes into an item with a null owner.
  if (items_.empty()) Begin(nullptr);
  DrawItem& item = items_.back();
  item.bounds = Union(item.bounds, op.bounds);
  ++item.count;
  ops_.push_back(std::move(op));
}

void DisplayList::DrawSprite(const Sprite& sprite, Rect dst, float alpha) {
  DrawOp op;
  op.kind = DrawOp::Kind::Sprite;
  op.rect = dst;
  op.a = alpha;
  // Only the address is kept, so the sprite must outlive every Replay of this operation.
  op.sprite = &sprite;
  op.pixels = sprite.pixels.data();
  op.text = sprite.name;
  op.bounds = Grow(dst, kMargin);
  Add(std::move(op));
}

void DisplayList::DrawRect(Rect r, Color c, float radius, float lineWidth) {
  DrawOp op;
  op.kind = DrawOp::Kind::Rect;
  op.rect = r;
  op.color = c;
  op.a = radius;
  op.b = lineWidth;
  op.bounds = Grow(r, kMargin);
  Add(std::move(op));
}

void DisplayList::DrawText(std::string_view utf8, Rect box, float size, Color c, TextAlign align, bool bold) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.rect = box;
  op.a = size;
  op.color = c;
  op.align = align;
  op.bold = bold;
  op.text = std::string(utf8);
  op.bounds = Grow(box, kMargin);  // both canvases clip a label to its box
  Add(std::move(op));
}

void DisplayList::DrawLine(Vec2 a, Vec2 b, float width, Color c) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.rect = {a.x, a.y, b.x, b.y};
  op.a = width;
  op.color = c;
  // The stroke reaches half its width to either side. A line from (10, 10) to (50, 10) of width 4
  // grows by 2 + 2, giving x 6, y 6, w 48, h 8; ungrown, its zero height would make Union drop it.
  const float half = std::abs(width) / 2;
  op.bounds = Grow(Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)},
                   half + kMargin);
  Add(std::move(op));
}

void DisplayList::DrawArc(Vec2 centre, float radius, float a0, float a1, float width, Color c) {
  DrawOp op;
  op.kind = DrawOp::Kind::Arc;
  op.rect = {centre.x, centre.y, 0, 0};
  op.a = radius;
  op.b = width;
  op.c = a0;
  op.d = a1;
  op.color = c;
  // Covers the full circle whatever the angles are. Radius 20 and width 4 reach 20 + 2 + 2 = 24, a
  // square of side 48.
  const float reach = std::abs(radius) + std::abs(width) / 2 + kMargin;
  op.bounds = {centre.x - reach, centre.y - reach, 2 * reach, 2 * reach};
  Add(std::move(op));
}

// Compares the operations in order, relative to each item's own start, so an item still matches
// when earlier items changed length.
bool DisplayList::SameItem(const DrawItem& mine, const DisplayList& other, const DrawItem& theirs) const {
  if (mine.count != theirs.count) return false;
  for (std::size_t k = 0; k < mine.count; ++k)
    if (!(ops_[mine.first + k] == other.ops_[theirs.first + k])) return false;
  return true;
}

bool DisplayList::SamePrefix(const DisplayList& other, std::size_t count) const {
  if (items_.size() < count || other.items_.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (items_[i].owner != other.items_[i].owner || !SameItem(items_[i], other, other.items_[i]))
      return false;
  return true;
}

void DisplayList::CopyPrefix(const DisplayList& other, std::size_t count) {
  // The list is emptied before other is read, so other must be a different list.
  Clear();
  count = std::min(count, other.items_.size());
  // Items lie back to back from index 0, so the operations needed end where the last copied item
  // ends: with items of 2 and 3 operations, 5 are copied. The copied start indices stay valid for
  // the same reason.
  const std::size_t ops = count == 0 ? 0 : other.items_[count - 1].first + other.items_[count - 1].count;
  items_.assign(other.items_.begin(), other.items_.begin() + static_cast<std::ptrdiff_t>(count));
  ops_.assign(other.ops_.begin(), other.ops_.begin() + static_cast<std::ptrdiff_t>(ops));
}

void Damage::Clear() noexcept {
  rects_.clear();
  all_ = false;
}

void Damage::Add(Rect r) {
  // One sum tests all four numbers, since an infinity or NaN in any of them makes the sum infinite
  // or NaN.
  if (all_ || r.w <= 0 || r.h <= 0 || !std::isfinite(r.x + r.y + r.w + r.h)) return;
  const float x0 = std::floor(r.x), y0 = std::floor(r.y);
  // Rounds outwards to whole units: x 1.2 with width 3 ends at 4.2, so it becomes 1 to 5, width 4.
  Rect whole{x0, y0, std::ceil(r.x + r.w) - x0, std::ceil(r.y + r.h) - y0};
  // Join every rectangle it overlaps, until it overlaps none.
  for (bool joined = true; joined;) {
    // Joining makes the rectangle larger, so it may now overlap one already passed; the scan
    // therefore starts again after each join. It ends because every join removes a rectangle.
    joined = false;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      if (Overlaps(rects_[i], whole)) {
        whole = Union(whole, rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        joined = true;
        break;
      }
  }
  rects_.push_back(whole);
  // Too many: join the two whose union adds the least area.
  while (rects_.size() > kMaxRects) {
    std::size_t bi = 0, bj = 1;
    float best = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        // The area the union covers that neither rectangle needs: two 10 by 10 squares with a gap
        // of 10 between them have a union of 300, so 100 extra.
        const float extra = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
        if (best < 0 || extra < best) best = extra, bi = i, bj = j;
      }
    const Rect u = Union(rects_[bi], rects_[bj]);
    // bj is the larger index, so erasing it first leaves bi valid.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
    // Goes through Add again because the union may overlap a third rectangle. Two were removed and
    // at most one comes back, so the limit holds.
    Add(u);
  }
}

bool Damage::Touches(const Rect& r) const noexcept {
  if (all_) return true;
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& d) { return Overlaps(d, r); });
}

void Damage::Settle(Rect canvas, float wholeShare) {
  if (all_) return;
  // Only the share on the canvas counts; the rectangles stay as they are (the backend clips).
  float area = 0;
  for (const Rect& r : rects_) {
    const float x0 = std::max(r.x, canvas.x), y0 = std::max(r.y, canvas.y);
    const float x1 = std::min(r.x + r.w, canvas.x + canvas.w), y1 = std::min(r.y + r.h, canvas.y + canvas.h);
    // Each side is held at zero, or a rectangle off the canvas in both directions would multiply
    // two negatives into a positive area. The rectangles do not overlap, so the sum counts nothing
    // twice.
    area += std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0);
  }
  if (area > wholeShare * Area(canvas)) All();
}

// Adds to damage without clearing it first. Unchanged items cost nothing, while a new, changed or
// vanished item adds only its own bounds, as long as the shared items keep their order.
void Diff(const DisplayList& before, const DisplayList& now, Damage& damage) {
  std::unordered_map<const void*, std::size_t> was;
  was.reserve(before.items().size());
  // emplace keeps the first index of a repeated owner. If that owner also repeats in now, its
  // second appearance fails the order test below and damages everything.
  for (std::size_t i = 0; i < before.items().size(); ++i) was.emplace(before.items()[i].owner, i);
  std::vector<bool> kept(before.items().size(), false);
  std::size_t last = 0;
  bool first = true;
  for (const DrawItem& item : now.items()) {
    const auto it = was.find(item.owner);
    if (it == was.end()) {
      damage.Add(item.bounds);
      continue;
    }
    const std::size_t i = it->second;
    // Matched indices must rise. If A, B, C becomes A, C, B, the indices run 0, 2, 1 and the last
    // step fails. The first flag lets index 0 through while last is still 0.
    if (!first && i <= last) {  // drawn in another order: what covers what may differ anywhere
      damage.All();
      return;
    }
    first = false;
    last = i;
    kept[i] = true;
    const DrawItem& old = before.items()[i];
    if (!now.SameItem(item, before, old)) {
      // Both places count: the old one must be cleared and the new one drawn.
      damage.Add(old.bounds);
      damage.Add(item.bounds);
    }
  }
  // Items with no match in the new list leave their old area to be redrawn.
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (!kept[i]) damage.Add(before.items()[i].bounds);
}

}  // namespace engine
