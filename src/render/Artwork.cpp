// The game's pictures, drawn with cairo: every symbol sprite and background of the three
// machines and the menus. Longer than our other modules because it is a catalogue of
// independent drawing recipes over one small set of shared paints and shapes (the top of the
// file); each recipe is short and read on its own, and splitting the catalogue would only move
// those shared helpers into a header.

#include "render/Artwork.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

#include "render/Shapes.h"

namespace slots::render {
namespace {

constexpr double kPi = std::numbers::pi;
// The symbol recipes below use literal coordinates centred on 128, and nothing scales them to this
// size. Changing kSymbolSize alone would move the cell's edges but not the drawings.
constexpr double S = kSymbolSize;
// Lettering is turned into outlines of this font. On a machine without it cairo picks a
// substitute, and the shapes and widths of the words change with it.
constexpr const char* kFont = "DejaVu Sans";

// ---- colours and paints -------------------------------------------------------------------

struct Rgb {
  double r, g, b;
};
// Splits 0xRRGGBB into channels from 0 to 1: 0xffc83a becomes (1.0, 0.784, 0.227).
constexpr Rgb Hex(std::uint32_t v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
// t = 0 gives a and t = 1 gives b. t is not clamped, so a value outside 0 to 1 would leave the
// colour range.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Light(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Dark(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }

void Set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

using Stops = std::initializer_list<std::pair<double, Rgb>>;

// Takes over the pattern p: cairo_set_source holds its own reference, so the one from creation is
// dropped here and a caller must not destroy p again. One alpha applies to all the stops, so a
// fade needs its own pattern, as in Glow and Shine.
void UsePattern(cairo_t* cr, cairo_pattern_t* p, Stops stops, double alpha = 1) {
  for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}
// Sets the source only; the caller still fills or strokes. The colours change along the line from
// (x0, y0) to (x1, y1) and stay constant across it, and beyond either end the nearest stop
// continues.
void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops, double alpha = 1) {
  UsePattern(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops, alpha);
}
// The first stop lies on the circle of radius r0 at (fx, fy), the last on the circle of radius r1
// at (cx, cy). Moving the first centre off the second shifts the highlight.
void Radial(cairo_t* cr, double fx, double fy, double r0, double cx, double cy, double r1, Stops stops,
            double alpha = 1) {
  UsePattern(cr, cairo_pattern_create_radial(fx, fy, r0, cx, cy, r1), stops, alpha);
}

// Polished gold across a box, banded like metal.
void Gold(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // Only the direction between the two points counts: equal y values give upright bands, as on the
  // banner trims, and equal x values give level ones, as on the crown's band.
  Linear(cr, x0, y0, x1, y1,
         {{0, Hex(0xfff4b8)},
          {0.3, Hex(0xffc83a)},
          {0.55, Hex(0xc07d12)},
          {0.8, Hex(0xffd86a)},
          {1, Hex(0xa86a0c)}});
}
// Used in the same way as Gold, with five stops of its own.
void Silver(cairo_t* cr, double x0, double y0, double x1, double y1) {
  Linear(cr, x0, y0, x1, y1,
         {{0, Hex(0xffffff)},
          {0.35, Hex(0xc9d3e6)},
          {0.6, Hex(0x7d88a3)},
          {0.85, Hex(0xe2e8f5)},
          {1, Hex(0x8a94ad)}});
}
// A glossy ball: light from the upper left.
void Ball(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  // Sets the source without adding a path, so callers build the circle or ellipse themselves. The
  // highlight's centre is about 0.53 r from the middle, well inside the ball, so the gradient
  // covers the whole disc.
  Radial(cr, cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r,
         {{0, Light(c, 0.75)}, {0.35, c}, {1, Dark(c, 0.45)}});
}

// Fills the current path with the current source, then outlines it.
void FillOutline(cairo_t* cr, Rgb line, double width) {
  // The fill must keep the path for the stroke that follows. The outline is centred on the path,
  // so a width of 6 adds 3 units outside the shape. The stroke then clears the path, but the line
  // width and the round join stay set for later drawing.
  cairo_fill_preserve(cr);
  Set(cr, line);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Opacity falls from a at the centre to 0.4 a at 45 % of the radius and to 0 at the rim. The path
// must be empty on entry, because cairo_arc would otherwise join the circle to the current point
// and the fill would take in the older shape.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a = 0.75) {
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, a * 0.4);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
}

// A soft white highlight ellipse.
void Shine(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.55) {
  // The ellipse is a unit circle drawn under a stretched matrix. Restoring the matrix does not
  // undo the path, which keeps its place, and the gradient below is then set in plain cell units.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  // The gradient is round and as wide as the longer radius, so a narrow ellipse still has visible
  // sides: with radii 12 and 44 and a = 0.6, the opacity at the side is 0.6 * (1 - 12 / 44), about
  // 0.44.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(rx, ry));
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, a);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
}

// Adds a closed star to the path, alternating between the outer radius ro and the inner radius ri.
// Five points make ten corners, 36 degrees apart. The first points straight up, since y grows
// downwards and -pi / 2 is the top, and a positive rot turns the star clockwise.
void StarPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rot = 0) {
  for (int k = 0; k < 2 * points; ++k) {
    const double a = rot - kPi / 2 + k * kPi / points;
    const double r = k % 2 == 0 ? ro : ri;
    if (k == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// A four-pointed twinkle.
void Sparkle(cairo_t* cr, double cx, double cy, double r, double a = 0.95) {
  // The soft glow goes down first, so the thin star, whose waist is only 0.18 of its radius, stays
  // crisp on top. Both fade together with a.
  Glow(cr, cx, cy, r * 0.9, {1, 1, 1}, 0.5 * a);
  StarPath(cr, cx, cy, r, r * 0.18, 4);
  Set(cr, {1, 1, 1}, a);
  cairo_fill(cr);
}

// A star whose points are bevelled: each half point a lighter or darker facet.
void BevelStar(cairo_t* cr, double cx, double cy, double ro, double ri, int points, Rgb c, Rgb line) {
  // The outline is stroked before the facets, which then cover its inner half: of the 12 units, 6
  // remain visible outside the star.
  StarPath(cr, cx, cy, ro, ri, points);
  Set(cr, line);
  cairo_set_line_width(cr, 12);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Each facet is a triangle from the centre to two neighbouring corners, so a star of 5 points
  // has 10 facets, each with one outer and one inner corner.
  for (int k = 0; k < 2 * points; ++k) {
    const double a0 = -kPi / 2 + k * kPi / points, a1 = -kPi / 2 + (k + 1) * kPi / points;
    const double r0 = k % 2 == 0 ? ro : ri, r1 = k % 2 == 0 ? ri : ro;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r0 * std::cos(a0), cy + r0 * std::sin(a0));
    cairo_line_to(cr, cx + r1 * std::cos(a1), cy + r1 * std::sin(a1));
    cairo_close_path(cr);
    // Facets facing the upper left catch the light.
    const double mid = (a0 + a1) / 2;
    // The cosine peaks when the facet's middle angle is -3 pi / 4, the upper left, giving lit = 1,
    // and lit falls to 0 at the lower right.
    const double lit = 0.5 + 0.5 * std::cos(mid + kPi * 0.75);
    // Even facets are lightened by 0.15 to 0.6 and odd ones darkened by 0.25 down to 0.05. The two
    // facets of a point therefore differ in tone whichever way the point faces, which makes the
    // bevel visible.
    Set(cr, k % 2 == 0 ? Light(c, 0.15 + 0.45 * lit) : Dark(c, 0.25 - 0.2 * lit));
    cairo_fill(cr);
  }
}

// Text as a path centred on (cx, cy), shrunk to at most maxW wide.
void TextPath(cairo_t* cr, const char* text, double cx, double cy, double size, double maxW) {
  // Adds the outline of the text to the path without painting it, so callers can stroke and fill
  // it several times.
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Width grows with the font size, so one proportional step is enough: a word 240 wide at size 80
  // with maxW 196 is set at 80 * 196 / 240 = 65.3. It is measured again because the bearings used
  // for centring change too.
  if (e.width > maxW) {
    cairo_set_font_size(cr, size * maxW / e.width);
    cairo_text_extents(cr, text, &e);
  }
  // The text starts at an origin on its baseline, not at a corner of its box. Subtracting the
  // bearings and half of the measured size puts the middle of the visible ink on (cx, cy).
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
  cairo_text_path(cr, text);
}

// Bold lettering: a dark rim, a gold (or given) fill and a light edge.
void Lettering(cairo_t* cr, const char* text, double cx, double cy, double size, double maxW, Rgb rim,
               const std::function<void(double top, double bottom)>& fill) {
  TextPath(cr, text, cx, cy, size, maxW);
  double x0, y0, x1, y1;
  // The real top and bottom of the letters are passed to `fill`, so a gradient spans their height
  // even after TextPath has shrunk them.
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  Set(cr, rim);
  cairo_set_line_width(cr, 12);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  // The callback must only set the source. The path is still pending here, and a callback that
  // filled or stroked would consume it before the next two steps.
  fill(y0, y1);
  // The fill hides the inner half of the dark rim, leaving 6 of its 12 units around the letters,
  // and the thin white line is then laid on the edge.
  cairo_fill_preserve(cr);
  Set(cr, {1, 1, 1}, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

using detail::RoundedRectPath;

// Adds an ellipse to the path. The new sub-path prevents a line from the current point to its
// start, and the matrix is restored before the caller strokes, so the outline keeps an even width
// instead of being stretched with the shape. Both radii must be above zero, since cairo cannot use
// a scale of 0.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Adds one closed polygon to whatever path is pending, so several calls can share one fill, as the
// rays of NightStar do.
void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  bool first = true;
  for (const auto& [x, y] : pts) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

// Deterministic pseudo-random numbers for scattered stars and dots.
struct Lcg {
  std::uint32_t s;
  double Next() {
    // Unsigned arithmetic wraps at 2^32, which serves as the modulus. A given seed therefore
    // repeats the same sequence, and adding or removing a call to Next changes the picture from
    // that point on.
    s = s * 1664525u + 1013904223u;
    // Uses the upper 24 bits, since the low bits of such a generator repeat quickly. Dividing by
    // 2^24 gives a value from 0 up to but not including 1.
    return static_cast<double>(s >> 8) / 16777216.0;
  }
};

// ---- sprites ------------------------------------------------------------------------------

engine::SpritePtr FromSurface(std::string name, cairo_surface_t* surf) {
  // Copies the surface into a new sprite and leaves the surface to the caller, who still has to
  // destroy it. The flush completes pending drawing before the memory is read.
  cairo_surface_flush(surf);
  auto sp = std::make_shared<engine::Sprite>();
  sp->name = std::move(name);
  sp->width = cairo_image_surface_get_width(surf);
  sp->height = cairo_image_surface_get_height(surf);
  // The stride is the length of a row in bytes as cairo lays it out, so rows are found by it and
  // copied one by one into the sprite, which holds them without gaps.
  const int stride = cairo_image_surface_get_stride(surf);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  sp->pixels.resize(static_cast<std::size_t>(sp->width) * static_cast<std::size_t>(sp->height));
  for (int y = 0; y < sp->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::copy(row, row + sp->width, sp->pixels.begin() + static_cast<std::ptrdiff_t>(y) * sp->width);
  }
  return sp;
}

using Painter = std::function<void(cairo_t*)>;

// Runs `draw` at once on a fresh, fully transparent surface and returns its pixels as a sprite.
// The sprite owns a copy, so the surface can be destroyed before returning.
engine::SpritePtr Paint(std::string name, int w, int h, const Painter& draw) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surf);
  draw(cr);
  cairo_destroy(cr);
  auto sp = FromSurface(std::move(name), surf);
  cairo_surface_destroy(surf);
  return sp;
}

// A symbol: drawn once, then laid over a soft drop shadow so it reads on any reel colour.
engine::SpritePtr Symbol(std::string name, const Painter& draw) {
  const int n = kSymbolSize;
  cairo_surface_t* art = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
  cairo_t* ac = cairo_create(art);
  draw(ac);
  cairo_destroy(ac);
  // The lambda holds only the pointer to `art`. That works because Paint calls it before
  // returning, and `art` is destroyed after that.
  auto sp = Paint(std::move(name), n, n, [art](cairo_t* cr) {
    // The shadow is eight faint copies of the symbol's shape, set on a circle of radius 3 around
    // the offset (4, 6). Where they overlap their opacity adds up to 1 - 0.91^8 = 0.53, and
    // towards the border fewer copies overlap, which softens the edge.
    for (int k = 0; k < 8; ++k) {
      const double a = k * kPi / 4;
      cairo_set_source_rgba(cr, 0, 0, 0, 0.09);
      // The symbol serves as a mask, so its opacity shapes the shadow: a half-transparent glow
      // casts a weaker one than solid parts.
      cairo_mask_surface(cr, art, 4 + 3 * std::cos(a), 6 + 3 * std::sin(a));
    }
    cairo_set_source_surface(cr, art, 0, 0);
    cairo_paint(cr);
  });
  cairo_surface_destroy(art);
  return sp;
}

// ---- shared symbol shapes -----------------------------------------------------------------

using Points = std::initializer_list<std::pair<double, double>>;

// One facet of a cut stone: filled, with a faint edge.
void Facet(cairo_t* cr, Points pts, Rgb fill, Rgb edge) {
  // The faint edge straddles the border, so neighbouring facets draw over each other's edges and
  // their order matters slightly.
  Polygon(cr, pts);
  Set(cr, fill);
  cairo_fill_preserve(cr);
  Set(cr, edge, 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// A brilliant-cut gem seen from the side: table, crown facets and pavilion.
void CutGem(cairo_t* cr, double cx, double top, double w, double h, Rgb c) {
  // The girdle, the widest line, lies 32 % of the way down. For the Evening diamond, with top 52,
  // width 216 and height 164, the gem runs from x 20 to 236, the girdle is at y 104.5 and the tip
  // at y 216.
  const double l = cx - w / 2, r = cx + w / 2, girdle = top + h * 0.32, bottom = top + h;
  const double tl = cx - w * 0.28, tr = cx + w * 0.28;
  Polygon(cr, {{tl, top}, {tr, top}, {r, girdle}, {cx, bottom}, {l, girdle}});
  // The outline of the whole gem comes first, so the facets cover its inner half and 5 units of
  // dark rim remain.
  Set(cr, Dark(c, 0.6));
  cairo_set_line_width(cr, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  auto facet = [&](Points pts, Rgb col) { Facet(cr, pts, col, Light(c, 0.85)); };
  const double m1 = cx - w * 0.12, m2 = cx + w * 0.12;
  // Five crown facets lie above the girdle and three below it. They share the same corner
  // variables and so fill the outline without gaps. Left-hand facets are mostly lighter than their
  // right-hand partners, as if lit from the upper left.
  facet({{tl, top}, {l, girdle}, {m1, girdle}}, Light(c, 0.35));
  facet({{tl, top}, {m1, girdle}, {cx, top}}, Light(c, 0.7));
  facet({{cx, top}, {m1, girdle}, {m2, girdle}}, Light(c, 0.5));
  facet({{cx, top}, {m2, girdle}, {tr, top}}, Light(c, 0.2));
  facet({{tr, top}, {m2, girdle}, {r, girdle}}, c);
  facet({{l, girdle}, {m1, girdle}, {cx, bottom}}, Dark(c, 0.05));
  facet({{m1, girdle}, {m2, girdle}, {cx, bottom}}, Light(c, 0.3));
  facet({{m2, girdle}, {r, girdle}, {cx, bottom}}, Dark(c, 0.35));
}

// Full-height band that tiles vertically: three cells stacked read as one long banner.
void Banner(cairo_t* cr, Rgb cloth, bool goldTrim, const Painter& emblem) {
  const double x0 = 40, x1 = 216;
  cairo_rectangle(cr, x0, 0, x1 - x0, S);
  Linear(cr, x0, 0, x1, 0, {{0, Dark(cloth, 0.55)}, {0.5, Light(cloth, 0.15)}, {1, Dark(cloth, 0.55)}});
  cairo_fill(cr);
  // A lattice woven into the cloth, repeating every 64 units so cells join up.
  cairo_save(cr);
  // The clip keeps the lattice between the two trims, each 16 wide, and must be undone before the
  // trims are drawn.
  cairo_rectangle(cr, x0 + 16, 0, x1 - x0 - 32, S);
  cairo_clip(cr);
  // Each line drops 88 units across the band, so lines starting above the cell still cross its
  // top: the one from y = -64 ends at 24. The pattern joins between stacked cells only while the
  // cell height is a multiple of the 64 unit pitch.
  for (double y = -64; y <= S + 64; y += 64) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y + 88);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x0, y + 88);
  }
  Set(cr, Light(cloth, 0.4), 0.18);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The metal bands run upright, with no change of colour from top to bottom, so a trim carries on
  // from one cell into the next.
  for (double bx : {x0, x1 - 16}) {
    cairo_rectangle(cr, bx, 0, 16, S);
    if (goldTrim)
      Gold(cr, bx, 0, bx + 16, 0);
    else
      Silver(cr, bx, 0, bx + 16, 0);
    cairo_fill(cr);
    cairo_rectangle(cr, bx, 0, 16, S);
    Set(cr, {0, 0, 0}, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // The emblem is drawn last, over cloth and trims, with the lattice's clip already lifted.
  emblem(cr);
}

// A round badge with a metal rim.
void Badge(cairo_t* cr, double r, Rgb inner, bool gold) {
  // The badge is always centred on (128, 128). A metal disc is laid down first and a coloured one
  // 14 units smaller covers its middle, leaving the rim.
  cairo_arc(cr, 128, 128, r, 0, 2 * kPi);
  if (gold)
    Gold(cr, 128 - r, 128 - r, 128 + r, 128 + r);
  else
    Silver(cr, 128 - r, 128 - r, 128 + r, 128 + r);
  FillOutline(cr, Dark(inner, 0.7), 6);
  cairo_arc(cr, 128, 128, r - 14, 0, 2 * kPi);
  Radial(cr, 110, 100, 4, 128, 128, r - 14, {{0, Light(inner, 0.35)}, {0.6, inner}, {1, Dark(inner, 0.5)}});
  cairo_fill(cr);
  // Sunburst rays inside the badge.
  cairo_save(cr);
  // Clipping to the inner disc keeps the rays off the metal, since they are drawn out to the full
  // radius r.
  cairo_arc(cr, 128, 128, r - 14, 0, 2 * kPi);
  cairo_clip(cr);
  // Sixteen wedges, each pi / 16 wide and pi / 8 apart, cover half the disc. Starting at the
  // centre makes cairo_arc join it to the arc, which gives a wedge rather than a segment.
  for (int k = 0; k < 16; ++k) {
    const double a = k * kPi / 8;
    cairo_move_to(cr, 128, 128);
    cairo_arc(cr, 128, 128, r, a, a + kPi / 16);
    cairo_close_path(cr);
  }
  Set(cr, {1, 1, 1}, 0.08);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The narrow step between the stops at 0.45 and 0.55 puts a darker line across the middle of the
// letters, like a reflected horizon.
void GoldLettering(cairo_t* cr, const char* text, double cx, double cy, double size, double maxW, Rgb rim) {
  Lettering(cr, text, cx, cy, size, maxW, rim, [cr](double t, double b) {
    Linear(cr, 0, t, 0, b,
           {{0, Hex(0xfffbd0)}, {0.45, Hex(0xffcf3f)}, {0.55, Hex(0xe59a12)}, {1, Hex(0xffe27a)}});
  });
}

// ---- Evening: classic symbols at sunset ---------------------------------------------------

void EveningBanner(cairo_t* cr) {
  Banner(cr, Hex(0xb3123a), true, [](cairo_t* c) {
    Glow(c, 128, 128, 80, Hex(0xffd060), 0.6);
    // Twelve rays, 30 degrees apart, are gathered in one path so that a single gold gradient runs
    // across the whole sun.
    for (int k = 0; k < 12; ++k) {
      const double a = k * kPi / 6;
      Polygon(c, {{128 + 40 * std::cos(a - 0.22), 128 + 40 * std::sin(a - 0.22)},
                  {128 + 66 * std::cos(a), 128 + 66 * std::sin(a)},
                  {128 + 40 * std::cos(a + 0.22), 128 + 40 * std::sin(a + 0.22)}});
    }
    Gold(c, 60, 60, 196, 196);
    FillOutline(c, Hex(0x6a2a00), 3);
    // The disc hides the inner ends of the rays: their bases come within 40 * cos(0.22) = 39 units
    // of the centre, and the disc with half its outline reaches 40.
    cairo_arc(c, 128, 128, 38, 0, 2 * kPi);
    Radial(c, 116, 114, 2, 128, 128, 38, {{0, Hex(0xfffbe0)}, {0.5, Hex(0xffb830)}, {1, Hex(0xe06a10)}});
    FillOutline(c, Hex(0x6a2a00), 4);
  });
}

void EveningWild(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0xff66cc), 0.5);
  Badge(cr, 112, Hex(0x8a1fb0), true);
  // The two small stars sit above and below the word. Each gold gradient is fitted to its own
  // star, centre plus and minus 16, so both show the full range of bands.
  StarPath(cr, 128, 64, 16, 7, 5);
  Gold(cr, 112, 48, 144, 80);
  FillOutline(cr, Hex(0x4a0a50), 3);
  StarPath(cr, 128, 194, 16, 7, 5);
  Gold(cr, 112, 178, 144, 210);
  FillOutline(cr, Hex(0x4a0a50), 3);
  // The word comes after the badge and stars and is limited to 196 units, less than the badge's
  // diameter of 224, so both ends stay on the disc.
  GoldLettering(cr, "WILD", 128, 130, 80, 196, Hex(0x3a0640));
  Sparkle(cr, 196, 70, 22);
}

void EveningDiamond(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0x8fe8ff), 0.8);
  // Spans x 20 to 236 and y 52 to 216. The sparkles come afterwards because the facets are opaque
  // and would hide them.
  CutGem(cr, 128, 52, 216, 164, Hex(0x36b6ff));
  Sparkle(cr, 92, 60, 24);
  Sparkle(cr, 196, 96, 16);
  Sparkle(cr, 128, 190, 12);
}

void EveningCrown(cairo_t* cr) {
  Glow(cr, 128, 136, 128, Hex(0xffc640), 0.75);
  // The body's lower edge at y = 176 is covered by the band drawn later, which runs from 164 to
  // 210.
  Polygon(cr, {{50, 176}, {32, 76}, {86, 126}, {128, 52}, {170, 126}, {224, 76}, {206, 176}});
  Gold(cr, 40, 50, 216, 180);
  FillOutline(cr, Hex(0x6b3a00), 7);
  // The pearls sit a few units above the three tips at (32, 76), (128, 52) and (224, 76), so they
  // have to move with the polygon.
  for (auto [x, y] : {std::pair{32.0, 72.0}, {128.0, 46.0}, {224.0, 72.0}}) {
    cairo_arc(cr, x, y, 14, 0, 2 * kPi);
    Ball(cr, x, y, 14, Hex(0xf4f0ff));
    FillOutline(cr, Hex(0x6b3a00), 3);
  }
  RoundedRectPath(cr, 40, 164, 176, 46, 12);
  Gold(cr, 40, 164, 40, 210);
  FillOutline(cr, Hex(0x6b3a00), 7);
  // The gradient radius equals the longer half of the oval. The flatter shape simply shows the
  // middle of the ball, and no part of it falls outside the shading.
  Ellipse(cr, 128, 187, 20, 15);
  Ball(cr, 128, 187, 20, Hex(0xe0102a));
  FillOutline(cr, Hex(0x5a0010), 3);
  for (double x : {74.0, 182.0}) {
    Ellipse(cr, x, 187, 12, 10);
    Ball(cr, x, 187, 12, Hex(0x2070ff));
    FillOutline(cr, Hex(0x001a50), 3);
  }
  Polygon(cr, {{128, 104}, {144, 128}, {128, 152}, {112, 128}});
  Set(cr, Hex(0x10c070));
  FillOutline(cr, Hex(0x004020), 3);
  Sparkle(cr, 188, 44, 20);
}

void EveningSeven(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0xff7030), 0.8);
  cairo_save(cr);
  // A forward lean, as lucky sevens are drawn.
  cairo_matrix_t m;
  // Maps x to x - 0.18 y + 24. At y = 132, the middle of the digit, the shift is about 0, while y
  // = 32 moves 18 units right and y = 232 moves 18 left, so the lean does not push the seven off
  // centre.
  cairo_matrix_init(&m, 1, 0, -0.18, 1, 24, 0);
  cairo_transform(cr, &m);
  TextPath(cr, "7", 128, 132, 250, 190);
  // Restored before painting: the path keeps its lean, but the pen is not slanted and the
  // gradients below run straight down the cell.
  cairo_restore(cr);
  // Three layers share one path: a dark stroke 26 wide, a gold stroke 16 wide and the red fill.
  // Outside the digit that leaves 8 units of gold and then 5 of dark rim, while the fill covers
  // the inner halves of both strokes.
  Set(cr, Hex(0x4a0000));
  cairo_set_line_width(cr, 26);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  Gold(cr, 0, 20, 0, 236);
  cairo_set_line_width(cr, 16);
  cairo_stroke_preserve(cr);
  Linear(cr, 0, 30, 0, 230, {{0, Hex(0xff9a8a)}, {0.4, Hex(0xf0102a)}, {1, Hex(0x8a0010)}});
  cairo_fill(cr);
  Sparkle(cr, 70, 52, 22);
  Sparkle(cr, 200, 200, 14);
}

void EveningBell(cairo_t* cr) {
  // The knob is drawn before the body, whose top at y = 56 overlaps the knob's lower edge at 58.
  cairo_arc(cr, 128, 44, 14, 0, 2 * kPi);
  Gold(cr, 114, 30, 142, 58);
  FillOutline(cr, Hex(0x5a3000), 5);
  // The right side is followed down to the mouth and the left side back up, with each x mirrored
  // about 128: 186 against 70, 222 against 34. An edit to one side needs its mirror on the other.
  cairo_move_to(cr, 128, 56);
  cairo_curve_to(cr, 176, 56, 184, 98, 186, 138);
  cairo_curve_to(cr, 188, 168, 204, 182, 222, 194);
  cairo_line_to(cr, 34, 194);
  cairo_curve_to(cr, 52, 182, 68, 168, 70, 138);
  cairo_curve_to(cr, 72, 98, 80, 56, 128, 56);
  cairo_close_path(cr);
  Gold(cr, 34, 0, 222, 0);
  FillOutline(cr, Hex(0x5a3000), 7);
  RoundedRectPath(cr, 26, 188, 204, 24, 12);
  Gold(cr, 0, 188, 0, 212);
  FillOutline(cr, Hex(0x5a3000), 6);
  // With y growing downwards, 0 to pi is the lower half of the circle. The fill closes it by
  // itself, but the stroke follows only the curve, so no line is drawn across the top.
  cairo_arc(cr, 128, 220, 17, 0, kPi);
  Ball(cr, 128, 216, 18, Hex(0xd08a20));
  FillOutline(cr, Hex(0x5a3000), 5);
  Shine(cr, 100, 112, 12, 44, 0.6);
}

// Draws one plate of height h from y downwards: a gold frame, a dark panel set in by 12 at the
// sides and 10 above and below, and the word. The letters are 0.62 of the height, so 74 gives a
// size of about 46, unless the width limit of 150 shrinks them.
void BarPlate(cairo_t* cr, double y, double h) {
  RoundedRectPath(cr, 22, y, 212, h, 16);
  Gold(cr, 0, y, 0, y + h);
  FillOutline(cr, Hex(0x3a2000), 6);
  RoundedRectPath(cr, 34, y + 10, 188, h - 20, 10);
  Linear(cr, 0, y, 0, y + h, {{0, Hex(0x3a3a48)}, {1, Hex(0x0a0a12)}});
  cairo_fill(cr);
  GoldLettering(cr, "BAR", 128, y + h / 2, h * 0.62, 150, Hex(0x000000));
}

void EveningBar(cairo_t* cr) {
  // The plates cover y 50 to 124 and 134 to 208, with a gap of 10, and together stand about
  // centred in the cell.
  BarPlate(cr, 50, 74);
  BarPlate(cr, 134, 74);
}

void EveningStar(cairo_t* cr) {
  // The centre is at 136, below the middle, because the lower points of a five-pointed star reach
  // only 0.81 of its radius. The star runs from y 20 to about 230.
  BevelStar(cr, 128, 136, 116, 50, 5, Hex(0xffa020), Hex(0x7a3000));
  Shine(cr, 104, 100, 18, 12, 0.5);
}

void EveningCherries(cairo_t* cr) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The stems and the leaf come before both cherries. Each stem starts 40 units above its cherry's
  // centre, inside the radius of 48, so the fruit hides the stem's end.
  for (auto [x, y] : {std::pair{84.0, 176.0}, {172.0, 184.0}}) {
    cairo_move_to(cr, x + 4, y - 40);
    cairo_curve_to(cr, x + 10, y - 90, 130, 80, 150, 44);
    Set(cr, Hex(0x1f5a10));
    // The dark stroke, 13 wide, keeps the path so that the lighter one, 6 wide, can follow it.
    // What remains is a dark border of 3.5 units on each side.
    cairo_set_line_width(cr, 13);
    cairo_stroke_preserve(cr);
    Set(cr, Hex(0x66b030));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, 150, 44);
  cairo_curve_to(cr, 176, 10, 222, 24, 234, 44);
  cairo_curve_to(cr, 206, 66, 170, 68, 150, 44);
  Linear(cr, 150, 20, 234, 60, {{0, Hex(0x9ae050)}, {1, Hex(0x2f8a1a)}});
  FillOutline(cr, Hex(0x1f4a10), 5);
  // Uses the same two centres as the stem loop above; a change to one list needs the same change
  // in the other.
  for (auto [x, y] : {std::pair{84.0, 176.0}, {172.0, 184.0}}) {
    cairo_arc(cr, x, y, 48, 0, 2 * kPi);
    Ball(cr, x, y, 48, Hex(0xe0102a));
    FillOutline(cr, Hex(0x50000a), 6);
    Shine(cr, x - 16, y - 18, 14, 10, 0.7);
  }
}

void EveningLemon(cairo_t* cr) {
  cairo_save(cr);
  // The fruit is plotted lying flat around the origin and tilted by the matrix. The restore comes
  // before the gradient is set, so the light still falls from the upper left of the cell.
  cairo_translate(cr, 128, 136);
  cairo_rotate(cr, -0.35);
  cairo_move_to(cr, -112, 0);
  cairo_curve_to(cr, -100, -30, -80, -76, 0, -78);
  cairo_curve_to(cr, 80, -76, 100, -30, 112, 0);
  cairo_curve_to(cr, 100, 30, 80, 76, 0, 78);
  cairo_curve_to(cr, -80, 76, -100, 30, -112, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
  Radial(cr, 100, 100, 6, 128, 136, 120, {{0, Hex(0xfffbc0)}, {0.5, Hex(0xffe020)}, {1, Hex(0xd09000)}});
  FillOutline(cr, Hex(0x6a4a00), 6);
  Lcg rng{7};
  for (int k = 0; k < 22; ++k) {
    // The specks fall in an ellipse at most 78 units wide and 48 high on each side of the centre,
    // which stays inside the fruit. As the distance is drawn evenly, they lie denser towards the
    // middle.
    const double a = rng.Next() * 2 * kPi, d = rng.Next() * 60;
    cairo_arc(cr, 128 + d * 1.3 * std::cos(a), 136 + d * 0.8 * std::sin(a), 2.2, 0, 2 * kPi);
    Set(cr, Hex(0xc89a00), 0.5);
    cairo_fill(cr);
  }
  Shine(cr, 96, 104, 30, 14, 0.6);
  // The leaf is drawn after the matrix was restored, so its coordinates are plain cell units and
  // it does not turn with the fruit.
  cairo_move_to(cr, 176, 72);
  cairo_curve_to(cr, 190, 30, 230, 34, 240, 44);
  cairo_curve_to(cr, 226, 74, 196, 82, 176, 72);
  Linear(cr, 176, 40, 240, 80, {{0, Hex(0x9ae050)}, {1, Hex(0x2f8a1a)}});
  FillOutline(cr, Hex(0x1f4a10), 5);
}

void EveningGrapes(cairo_t* cr) {
  cairo_move_to(cr, 128, 76);
  cairo_curve_to(cr, 124, 56, 132, 40, 144, 28);
  Set(cr, Hex(0x4a2a10));
  cairo_set_line_width(cr, 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, 134, 50);
  cairo_curve_to(cr, 100, 14, 52, 30, 40, 50);
  cairo_curve_to(cr, 70, 78, 112, 74, 134, 50);
  Linear(cr, 40, 30, 134, 70, {{0, Hex(0x9ae050)}, {1, Hex(0x2f8a1a)}});
  FillOutline(cr, Hex(0x1f4a10), 5);
  // The x centres of a bunch of 4, 3, 2 and 1 grapes, each row shifted by half the spacing of 42.
  // The zeros only pad the table: the inner loop stops at 4 - row and does not read them.
  const double rows[4][4] = {{66, 108, 150, 192}, {87, 129, 171, 0}, {108, 150, 0, 0}, {129, 0, 0, 0}};
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4 - row; ++k) {
      const double x = rows[row][k], y = 96 + row * 38;
      // Grapes of radius 25 stand 42 apart in a row, with rows 38 apart, so they overlap and a
      // later grape covers part of the earlier ones. The -1 centres the bunch on 128: (66 + 192) /
      // 2 - 1.
      cairo_arc(cr, x - 1, y, 25, 0, 2 * kPi);
      Ball(cr, x - 1, y, 25, Hex(0x8a2ad0));
      FillOutline(cr, Hex(0x2a0845), 5);
      Shine(cr, x - 10, y - 9, 7, 5, 0.7);
    }
}

// ---- Night: moon and stars ----------------------------------------------------------------

void NightBanner(cairo_t* cr) {
  Banner(cr, Hex(0x1c2a8a), false, [](cairo_t* c) {
    Lcg rng{11};
    for (int k = 0; k < 18; ++k) {
      // The dots stay between x 64 and 192, inside the silver trims, which end at 56 and begin
      // again at 200. The order of the Next calls fixes the pattern.
      const double x = 64 + rng.Next() * 128, y = 8 + rng.Next() * 240, r = 1.5 + rng.Next() * 2.5;
      cairo_arc(c, x, y, r, 0, 2 * kPi);
      Set(c, {1, 1, 1}, 0.5 + 0.4 * rng.Next());
      cairo_fill(c);
    }
    Glow(c, 128, 128, 76, Hex(0x9ad0ff), 0.7);
    StarPath(c, 128, 128, 60, 14, 4);
    Silver(c, 68, 68, 188, 188);
    FillOutline(c, Hex(0x0a1040), 4);
    // A second, smaller star turned by 45 degrees puts its points in the gaps between those of the
    // first.
    StarPath(c, 128, 128, 34, 9, 4, kPi / 4);
    Set(c, {1, 1, 1}, 0.9);
    cairo_fill(c);
  });
}

void NightWild(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0x7fb4ff), 0.55);
  Badge(cr, 112, Hex(0x1a2a80), false);
  // The crescent: a disc with an offset disc cut away.
  cairo_push_group(cr);
  cairo_arc(cr, 116, 104, 62, 0, 2 * kPi);
  Radial(cr, 96, 80, 4, 116, 104, 62, {{0, Hex(0xfffbe0)}, {0.6, Hex(0xffd560)}, {1, Hex(0xd09020)}});
  cairo_fill(cr);
  // From here on drawing erases what the layer holds. Only the opacity of the source counts, so
  // the black set below never shows. Closing the group restores the former operator, and the moon
  // is then painted normally.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  // The cutting disc lies 32 units right of and 20 above the moon's centre, which leaves the
  // crescent open towards the upper right.
  cairo_arc(cr, 148, 84, 56, 0, 2 * kPi);
  Set(cr, {0, 0, 0});
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  Sparkle(cr, 170, 84, 16);
  Sparkle(cr, 186, 124, 9);
  Lettering(cr, "WILD", 128, 176, 62, 176, Hex(0x06103a), [cr](double t, double b) {
    Linear(cr, 0, t, 0, b, {{0, Hex(0xffffff)}, {0.5, Hex(0xbfe0ff)}, {1, Hex(0x6aa0ff)}});
  });
}

void NightStar(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0xffe070), 0.9);
  for (int k = 0; k < 16; ++k) {
    // The extra pi / 16 turns the sixteen rays so that each falls halfway between two neighbouring
    // corners of the eight-pointed star. Their bases, 30 units from the centre, are hidden under
    // the star, whose inner radius is 38.
    const double a = k * kPi / 8 + kPi / 16;
    Polygon(cr, {{128 + 30 * std::cos(a - 0.12), 128 + 30 * std::sin(a - 0.12)},
                 {128 + 126 * std::cos(a), 128 + 126 * std::sin(a)},
                 {128 + 30 * std::cos(a + 0.12), 128 + 30 * std::sin(a + 0.12)}});
  }
  Set(cr, Hex(0xfff2b0), 0.35);
  cairo_fill(cr);
  BevelStar(cr, 128, 128, 112, 38, 8, Hex(0xffc020), Hex(0x6a3a00));
  cairo_arc(cr, 128, 128, 22, 0, 2 * kPi);
  Ball(cr, 128, 128, 22, Hex(0xff4060));
  FillOutline(cr, Hex(0x5a0018), 3);
  Sparkle(cr, 200, 52, 18);
}

void NightCrystal(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0x40a0ff), 0.8);
  const Rgb c = Hex(0x1a60f0);
  // The outline goes under the facets, as in CutGem. It uses the same six outer corners as the
  // facets below, so a corner moved here must be moved there as well.
  Polygon(cr, {{128, 22}, {196, 76}, {196, 180}, {128, 234}, {60, 180}, {60, 76}});
  Set(cr, Hex(0x051a50));
  cairo_set_line_width(cr, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  auto facet = [&](Points pts, Rgb col) { Facet(cr, pts, col, Light(c, 0.8)); };
  // Nine facets in three rows meet at the inner corners (100, 92), (156, 92), (156, 164) and (100,
  // 164). Tones run from light at the upper left to dark at the lower right.
  facet({{128, 22}, {60, 76}, {100, 92}}, Light(c, 0.55));
  facet({{128, 22}, {100, 92}, {156, 92}}, Light(c, 0.75));
  facet({{128, 22}, {156, 92}, {196, 76}}, Light(c, 0.3));
  facet({{60, 76}, {100, 92}, {100, 164}, {60, 180}}, Light(c, 0.25));
  facet({{100, 92}, {156, 92}, {156, 164}, {100, 164}}, Light(c, 0.45));
  facet({{156, 92}, {196, 76}, {196, 180}, {156, 164}}, Dark(c, 0.15));
  facet({{60, 180}, {100, 164}, {128, 234}}, Dark(c, 0.1));
  facet({{100, 164}, {156, 164}, {128, 234}}, Light(c, 0.15));
  facet({{156, 164}, {196, 180}, {128, 234}}, Dark(c, 0.4));
  Shine(cr, 114, 120, 8, 30, 0.5);
  Sparkle(cr, 84, 56, 20);
  Sparkle(cr, 178, 200, 12);
}

void NightPlanet(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0xd070ff), 0.75);
  // Strokes part of the tilted ring. The path is built under a matrix that flattens it to 0.28 of
  // its height, and the restore before stroking keeps the band equally thick all round instead of
  // thin at front and back.
  auto ring = [cr](double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, 128, 128);
    cairo_rotate(cr, -0.38);
    cairo_scale(cr, 1, 0.28);
    // The path is not part of what cairo_save keeps, so it is cleared here to stop the arc from
    // joining an earlier shape.
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 118, from, to);
    cairo_restore(cr);
    Set(cr, Hex(0x4a2a00));
    cairo_set_line_width(cr, 22);
    cairo_stroke_preserve(cr);
    Gold(cr, 0, 90, 0, 170);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
  };
  // The upper half of the ring, pi to 2 pi, goes behind the planet and the lower half is drawn
  // after it, so the ring appears to pass round the ball.
  ring(kPi, 2 * kPi);
  cairo_arc(cr, 128, 128, 72, 0, 2 * kPi);
  Radial(cr, 100, 98, 6, 128, 128, 72, {{0, Hex(0xffd0f4)}, {0.45, Hex(0xc040c8)}, {1, Hex(0x4a0a70)}});
  FillOutline(cr, Hex(0x2a0540), 6);
  cairo_save(cr);
  // The clip is 3 units smaller than the planet, half of its outline's width, so the pale cloud
  // bands do not run over the dark outline.
  cairo_arc(cr, 128, 128, 69, 0, 2 * kPi);
  cairo_clip(cr);
  for (double y : {104.0, 134.0, 160.0}) {
    cairo_save(cr);
    cairo_translate(cr, 128, y);
    // The same angle as the ring's, so the bands lie parallel to it. Their half length of 90
    // exceeds the planet's radius, and the clip trims the ends.
    cairo_rotate(cr, -0.38);
    cairo_rectangle(cr, -90, -6, 180, 10);
    cairo_restore(cr);
    Set(cr, Hex(0xffffff), 0.16);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  ring(0, kPi);
  Sparkle(cr, 196, 54, 18);
  Sparkle(cr, 56, 200, 12);
}

void NightOwl(cairo_t* cr) {
  const Rgb body = Hex(0x6a4a9a);
  // The ears are drawn first so that the body covers their lower corners.
  Polygon(cr, {{66, 96}, {58, 30}, {104, 70}});
  Polygon(cr, {{190, 96}, {198, 30}, {152, 70}});
  Set(cr, Dark(body, 0.25));
  FillOutline(cr, Hex(0x1a0a30), 6);
  Ellipse(cr, 128, 144, 82, 92);
  Radial(cr, 104, 100, 10, 128, 144, 96, {{0, Light(body, 0.35)}, {0.6, body}, {1, Dark(body, 0.5)}});
  FillOutline(cr, Hex(0x1a0a30), 7);
  Ellipse(cr, 128, 180, 48, 50);
  Set(cr, Light(body, 0.55));
  cairo_fill(cr);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3 - (k == 2 ? 1 : 0); ++j) {
      const double x = 104 + j * 24 + (k == 1 ? 12 : 0) + (k == 2 ? 12 : 0), y = 164 + k * 20;
      cairo_arc(cr, x, y, 10, 0.2, kPi - 0.2);
      Set(cr, Dark(body, 0.1), 0.8);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  for (double x : {96.0, 160.0}) {
    cairo_arc(cr, x, 112, 34, 0, 2 * kPi);
    Set(cr, Hex(0xf0e0ff));
    FillOutline(cr, Hex(0x1a0a30), 5);
    cairo_arc(cr, x, 112, 25, 0, 2 * kPi);
    Radial(cr, x, 112, 2, x, 112, 25, {{0, Hex(0xfff080)}, {0.7, Hex(0xffb800)}, {1, Hex(0xc06a00)}});
    cairo_fill(cr);
    // The pupils sit 2 units right of and below the middle of each eye, and the white glint lies
    // to their upper left. Both eyes use the same offsets and so look the same way.
    cairo_arc(cr, x + 2, 114, 12, 0, 2 * kPi);
    Set(cr, Hex(0x100818));
    cairo_fill(cr);
    cairo_arc(cr, x - 4, 107, 5, 0, 2 * kPi);
    Set(cr, {1, 1, 1});
    cairo_fill(cr);
  }
  Polygon(cr, {{116, 140}, {140, 140}, {128, 164}});
  Set(cr, Hex(0xffa030));
  FillOutline(cr, Hex(0x4a2000), 4);
}

void NightLantern(cairo_t* cr) {
  Glow(cr, 128, 140, 110, Hex(0xffb040), 0.6);
  // The angles from pi to 2 pi give the upper half circle. Its ends at y = 40 meet the top of the
  // roof, which is drawn next.
  cairo_arc(cr, 128, 40, 20, kPi, 2 * kPi);
  Set(cr, Hex(0x1a1a2a));
  cairo_set_line_width(cr, 12);
  cairo_stroke_preserve(cr);
  Silver(cr, 108, 20, 148, 60);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  Polygon(cr, {{88, 40}, {168, 40}, {188, 74}, {68, 74}});
  Silver(cr, 68, 40, 188, 74);
  FillOutline(cr, Hex(0x101020), 6);
  RoundedRectPath(cr, 78, 74, 100, 124, 10);
  Radial(cr, 128, 140, 6, 128, 136, 80, {{0, Hex(0xfffbd0)}, {0.4, Hex(0xffc040)}, {1, Hex(0xb05a10)}});
  FillOutline(cr, Hex(0x101020), 6);
  // The flame.
  cairo_move_to(cr, 128, 96);
  cairo_curve_to(cr, 150, 124, 150, 150, 128, 162);
  cairo_curve_to(cr, 106, 150, 106, 124, 128, 96);
  Linear(cr, 0, 96, 0, 162, {{0, Hex(0xffffff)}, {0.5, Hex(0xfff070)}, {1, Hex(0xff7a10)}});
  cairo_fill(cr);
  // The bars come after the glass and the flame so that they stand in front. They have the glass's
  // own height, from 74 to 198, and the roof and the base close them off.
  for (double x : {102.0, 154.0}) {
    cairo_rectangle(cr, x - 4, 74, 8, 124);
    Set(cr, Hex(0x2a2a3a));
    cairo_fill(cr);
  }
  // The base narrows downwards, from 120 units wide to 88, and starts where the glass ends at y =
  // 198.
  Polygon(cr, {{68, 198}, {188, 198}, {172, 226}, {84, 226}});
  Silver(cr, 68, 198, 188, 226);
  FillOutline(cr, Hex(0x101020), 6);
}

void NightComet(cairo_t* cr) {
  for (int k = 0; k < 3; ++k) {
    // Offsets of -26, 0 and 26 spread three tails side by side. Each is a triangle with its base
    // at the head and its tip at the lower left: the middle one runs from (146, 64) and (190, 108)
    // to (30, 230).
    const double off = (k - 1) * 26;
    cairo_move_to(cr, 170 + off * 0.7 - 24, 84 - off * 0.7 - 20);
    cairo_line_to(cr, 30 + off, 230 - off * 0.2);
    cairo_line_to(cr, 170 + off * 0.7 + 20, 84 - off * 0.7 + 24);
    cairo_close_path(cr);
    Linear(cr, 170, 84, 40, 224, {{0, Hex(0x9af0ff)}, {1, Hex(0x2040ff)}}, k == 1 ? 0.8 : 0.45);
    cairo_fill(cr);
  }
  // The glow and the star are drawn after the tails and cover their blunt ends.
  Glow(cr, 170, 84, 80, Hex(0x9af0ff), 0.9);
  StarPath(cr, 170, 84, 52, 22, 5, 0.2);
  Radial(cr, 160, 74, 4, 170, 84, 52, {{0, Hex(0xffffff)}, {0.5, Hex(0xbff4ff)}, {1, Hex(0x30a0f0)}});
  FillOutline(cr, Hex(0x0a2050), 6);
}

// Draws one letter as a neon tube on a single path, which is kept through each step until the last
// stroke.
void NeonLetter(cairo_t* cr, const char* letter, Rgb c) {
  TextPath(cr, letter, 128, 132, 210, 190);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Three faint strokes build a stepped halo. Outside the letter one layer gives an opacity of
  // 0.16, two give 0.29 and, within 8 units of the edge, three give 1 - 0.84^3 = 0.41.
  for (double w : {34.0, 24.0, 16.0}) {
    Set(cr, c, 0.16);
    cairo_set_line_width(cr, w);
    cairo_stroke_preserve(cr);
  }
  Set(cr, Dark(c, 0.7));
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  Linear(cr, 0, 30, 0, 230, {{0, Light(c, 0.75)}, {0.5, c}, {1, Dark(c, 0.3)}});
  cairo_fill_preserve(cr);
  Set(cr, {1, 1, 1}, 0.8);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// ---- DayRPG: adventure items in daylight --------------------------------------------------

void DayBanner(cairo_t* cr) {
  Banner(cr, Hex(0x1f8a3a), true, [](cairo_t* c) {
    Glow(c, 128, 128, 74, Hex(0xfff0a0), 0.5);
    Polygon(c, {{128, 62}, {178, 128}, {128, 194}, {78, 128}});
    Gold(c, 78, 62, 178, 194);
    FillOutline(c, Hex(0x4a2a00), 5);
    // A sword on the lozenge.
    Polygon(c, {{128, 76}, {136, 92}, {136, 150}, {120, 150}, {120, 92}});
    Silver(c, 120, 0, 136, 0);
    FillOutline(c, Hex(0x20202a), 3);
    // The guard starts at y = 148, just above the blade's lower edge at 150, and hides the seam.
    // The grip then begins where the guard ends.
    RoundedRectPath(c, 104, 148, 48, 10, 4);
    Set(c, Hex(0x6a3a10));
    FillOutline(c, Hex(0x20100a), 3);
    RoundedRectPath(c, 123, 158, 10, 22, 3);
    Set(c, Hex(0x6a3a10));
    FillOutline(c, Hex(0x20100a), 2);
  });
}

void DayWild(cairo_t* cr) {
  Glow(cr, 128, 128, 128, Hex(0x70ff90), 0.55);
  // The gem reaches from y 24 to 234 and from x 33 to 223, so the ribbon, from 10 to 246, hangs
  // out on both sides.
  CutGem(cr, 128, 24, 190, 210, Hex(0x18c060));
  // A ribbon across the gem.
  cairo_move_to(cr, 10, 112);
  // The upper and lower edges bend by the same amount, 56 units apart, so the ribbon keeps its
  // height while it arches.
  cairo_curve_to(cr, 80, 96, 176, 96, 246, 112);
  cairo_line_to(cr, 246, 168);
  cairo_curve_to(cr, 176, 152, 80, 152, 10, 168);
  cairo_close_path(cr);
  Linear(cr, 0, 100, 0, 168, {{0, Hex(0xff6050)}, {0.5, Hex(0xd01020)}, {1, Hex(0x7a0010)}});
  FillOutline(cr, Hex(0x3a0008), 6);
  GoldLettering(cr, "WILD", 128, 132, 60, 190, Hex(0x3a0008));
  Sparkle(cr, 180, 48, 18);
}

void DayChest(cairo_t* cr) {
  Glow(cr, 128, 110, 128, Hex(0xffd040), 0.85);
  // A heap of gold coins rising from the chest.
  Ellipse(cr, 128, 108, 88, 40);
  Gold(cr, 40, 70, 216, 148);
  FillOutline(cr, Hex(0x6a4000), 5);
  // The coins are drawn in list order, so later ones lie on top. The chest comes after them and
  // hides the lower part of the heap from y = 124 down.
  for (auto [x, y] : {std::pair{92.0, 96.0}, {132.0, 84.0}, {168.0, 102.0}, {110.0, 112.0}, {150.0, 114.0}}) {
    Ellipse(cr, x, y, 17, 12);
    Gold(cr, x - 17, y - 12, x + 17, y + 12);
    FillOutline(cr, Hex(0x6a4000), 3);
  }
  RoundedRectPath(cr, 32, 124, 192, 100, 10);
  Linear(cr, 0, 124, 0, 224, {{0, Hex(0xb0702a)}, {1, Hex(0x5a3010)}});
  FillOutline(cr, Hex(0x2a1404), 7);
  for (double y : {156.0, 190.0}) {
    cairo_move_to(cr, 36, y);
    cairo_line_to(cr, 220, y);
  }
  Set(cr, Hex(0x3a1c08), 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (double x : {56.0, 184.0}) {
    cairo_rectangle(cr, x, 124, 16, 100);
    Gold(cr, x, 0, x + 16, 0);
    FillOutline(cr, Hex(0x4a2a00), 3);
  }
  RoundedRectPath(cr, 108, 136, 40, 46, 6);
  Gold(cr, 108, 136, 148, 182);
  FillOutline(cr, Hex(0x4a2a00), 4);
  // The round hole and the slot form one path. cairo_rectangle starts a sub-path of its own, so no
  // line joins the two shapes.
  cairo_arc(cr, 128, 154, 6, 0, 2 * kPi);
  cairo_rectangle(cr, 125, 154, 6, 16);
  Set(cr, Hex(0x2a1404));
  cairo_fill(cr);
  Sparkle(cr, 70, 60, 20);
  Sparkle(cr, 192, 70, 14);
}

void DayOrb(cairo_t* cr) {
  Glow(cr, 128, 108, 128, Hex(0xc060ff), 0.85);
  Polygon(cr, {{72, 226}, {184, 226}, {164, 178}, {92, 178}});
  Gold(cr, 72, 178, 184, 226);
  FillOutline(cr, Hex(0x4a2a00), 6);
  for (double x : {84.0, 128.0, 172.0}) {
    cairo_move_to(cr, x, 186);
    // Both control points lean a tenth of the way towards the middle, and the end spreads a fifth
    // outwards: the claw at x = 84 bends through 88.4 and ends at 75.2. The middle claw stays
    // straight.
    cairo_curve_to(cr, x + (128 - x) * 0.1, 160, x * 0.9 + 12.8, 150, x + (x - 128) * 0.2, 132);
  }
  Set(cr, Hex(0x4a2a00));
  cairo_set_line_width(cr, 16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  Gold(cr, 60, 130, 196, 190);
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  // The orb is drawn after the claws and hides their upper ends, so it seems to rest in front of
  // them.
  cairo_arc(cr, 128, 104, 78, 0, 2 * kPi);
  Radial(cr, 104, 78, 6, 128, 104, 78,
         {{0, Hex(0xffe0ff)}, {0.35, Hex(0xc050f0)}, {0.8, Hex(0x5a10a0)}, {1, Hex(0x2a0660)}});
  FillOutline(cr, Hex(0x1a0440), 6);
  cairo_save(cr);
  cairo_arc(cr, 128, 104, 74, 0, 2 * kPi);
  cairo_clip(cr);
  // Three strands start at the centre, a third of a turn apart. Each runs on past the clip radius
  // of 74, so it ends cleanly at the edge of the ball.
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2 * kPi / 3;
    cairo_move_to(cr, 128, 104);
    cairo_curve_to(cr, 128 + 40 * std::cos(a), 104 + 40 * std::sin(a), 128 + 70 * std::cos(a + 1),
                   104 + 70 * std::sin(a + 1), 128 + 80 * std::cos(a + 1.8), 104 + 80 * std::sin(a + 1.8));
  }
  Set(cr, Hex(0xffb0ff), 0.45);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_restore(cr);
  Shine(cr, 102, 76, 26, 16, 0.7);
  Sparkle(cr, 150, 120, 14);
  Sparkle(cr, 206, 44, 18);
}

void DayGoblet(cairo_t* cr) {
  Glow(cr, 128, 120, 128, Hex(0xffd040), 0.8);
  // One closed outline runs from the rim down the right side, through stem and foot, and back up
  // the left, mirrored about x = 128.
  cairo_move_to(cr, 50, 46);
  cairo_line_to(cr, 206, 46);
  cairo_curve_to(cr, 206, 120, 176, 150, 140, 156);
  cairo_line_to(cr, 140, 190);
  cairo_curve_to(cr, 160, 196, 186, 204, 190, 222);
  cairo_line_to(cr, 66, 222);
  cairo_curve_to(cr, 70, 204, 96, 196, 116, 190);
  cairo_line_to(cr, 116, 156);
  cairo_curve_to(cr, 80, 150, 50, 120, 50, 46);
  cairo_close_path(cr);
  Gold(cr, 50, 0, 206, 0);
  FillOutline(cr, Hex(0x5a3000), 7);
  // The opening has the rim's full width, 50 to 206, and covers the straight top edge of the
  // outline. Its gradient is dark above and light below, which makes it look hollow.
  Ellipse(cr, 128, 46, 78, 14);
  Linear(cr, 0, 32, 0, 60, {{0, Hex(0x7a4a00)}, {1, Hex(0xffd060)}});
  FillOutline(cr, Hex(0x5a3000), 5);
  Ellipse(cr, 128, 106, 18, 22);
  Ball(cr, 128, 106, 20, Hex(0xe0102a));
  FillOutline(cr, Hex(0x4a0008), 3);
  for (double x : {82.0, 174.0}) {
    cairo_arc(cr, x, 96, 10, 0, 2 * kPi);
    Ball(cr, x, 96, 10, Hex(0x2080ff));
    FillOutline(cr, Hex(0x001a50), 3);
  }
  // The ring spans x 108 to 148, wider than the stem's 116 to 140, so it stands out as a collar.
  RoundedRectPath(cr, 108, 168, 40, 12, 5);
  Gold(cr, 108, 168, 108, 180);
  FillOutline(cr, Hex(0x5a3000), 3);
  Shine(cr, 84, 80, 10, 26, 0.6);
  Sparkle(cr, 196, 30, 18);
}

void DaySword(cairo_t* cr) {
  cairo_save(cr);
  // Moving the centre to the origin, turning and moving back rotates the sword about the middle of
  // the cell. It is drawn upright, almost the full height of the cell, and the eighth of a turn
  // puts the tip at the upper right.
  cairo_translate(cr, 128, 128);
  cairo_rotate(cr, kPi / 4);
  cairo_translate(cr, -128, -128);
  Polygon(cr, {{128, 2}, {148, 30}, {146, 168}, {110, 168}, {108, 30}});
  // The stops at 0.5 and 0.51 almost coincide, so the colour jumps at the middle of the blade and
  // forms a ridge between a bright and a shaded side.
  Linear(cr, 108, 0, 148, 0,
         {{0, Hex(0xffffff)}, {0.5, Hex(0xc0c8d8)}, {0.51, Hex(0x8a94a8)}, {1, Hex(0xdde2ec)}});
  FillOutline(cr, Hex(0x1a1e2a), 6);
  cairo_move_to(cr, 128, 16);
  cairo_line_to(cr, 128, 160);
  Set(cr, {1, 1, 1}, 0.5);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  RoundedRectPath(cr, 72, 166, 112, 20, 8);
  Gold(cr, 72, 166, 72, 186);
  FillOutline(cr, Hex(0x4a2a00), 5);
  RoundedRectPath(cr, 117, 184, 22, 46, 5);
  Linear(cr, 117, 0, 139, 0, {{0, Hex(0x8a4a20)}, {1, Hex(0x3a1a08)}});
  FillOutline(cr, Hex(0x20100a), 4);
  for (double y : {194.0, 206.0, 218.0}) {
    // Three short slanted lines make the wrapping of the grip and share the one stroke below.
    cairo_move_to(cr, 118, y);
    cairo_line_to(cr, 138, y + 6);
  }
  Set(cr, Hex(0xd0a060), 0.7);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, 128, 238, 13, 0, 2 * kPi);
  Ball(cr, 128, 238, 13, Hex(0xffc030));
  FillOutline(cr, Hex(0x4a2a00), 4);
  cairo_restore(cr);
}

void DayShield(cairo_t* cr) {
  // Adds the shield's outline, shrunk by `inset`, so the metal rim and the blue field come from
  // one shape. The tip rises 1.4 times as far as the sides move in: an inset of 14 puts it at 236
  // - 19.6 = 216.4.
  auto heater = [cr](double inset) {
    cairo_move_to(cr, 40 + inset, 30 + inset);
    cairo_line_to(cr, 216 - inset, 30 + inset);
    cairo_line_to(cr, 216 - inset, 120);
    cairo_curve_to(cr, 216 - inset, 180, 170, 214, 128, 236 - inset * 1.4);
    cairo_curve_to(cr, 86, 214, 40 + inset, 180, 40 + inset, 120);
    cairo_close_path(cr);
  };
  heater(0);
  Silver(cr, 40, 30, 216, 236);
  FillOutline(cr, Hex(0x10142a), 7);
  heater(14);
  Radial(cr, 100, 80, 6, 128, 120, 120, {{0, Hex(0x70a8ff)}, {0.6, Hex(0x1a50c0)}, {1, Hex(0x0a2060)}});
  cairo_fill(cr);
  // The two bars overlap in one path, which fills as a single cross. The stroke still follows both
  // rectangles, so their edges show where they cross.
  cairo_rectangle(cr, 116, 44, 24, 172);
  cairo_rectangle(cr, 54, 96, 148, 24);
  Silver(cr, 54, 44, 202, 216);
  FillOutline(cr, Hex(0x10142a), 3);
  for (auto [x, y] : {std::pair{56.0, 46.0}, {200.0, 46.0}, {56.0, 150.0}, {200.0, 150.0}}) {
    cairo_arc(cr, x, y, 5, 0, 2 * kPi);
    Ball(cr, x, y, 5, Hex(0xd0d8e8));
    cairo_fill(cr);
  }
  Shine(cr, 90, 70, 24, 14, 0.45);
}

void DayBook(cairo_t* cr) {
  // The page block goes first and reaches further right than the cover, to x 210 to 214 against
  // 200, so a strip of pages stays visible beside it.
  Polygon(cr, {{66, 44}, {210, 40}, {214, 220}, {70, 226}});
  Set(cr, Hex(0xf4e8c8));
  FillOutline(cr, Hex(0x3a2a10), 5);
  for (double d : {6.0, 12.0}) {
    cairo_move_to(cr, 206 + d * 0.2, 46 + d * 0.6);
    cairo_line_to(cr, 208 + d * 0.2, 216);
  }
  Set(cr, Hex(0xb0a080));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  RoundedRectPath(cr, 44, 30, 156, 190, 10);
  Linear(cr, 44, 30, 200, 220, {{0, Hex(0xb040c0)}, {0.6, Hex(0x6a1a8a)}, {1, Hex(0x3a0a50)}});
  FillOutline(cr, Hex(0x1a0428), 7);
  RoundedRectPath(cr, 44, 30, 22, 190, 8);
  Set(cr, Hex(0x2a0640), 0.6);
  cairo_fill(cr);
  // sx and sy are the directions from each corner into the cover, so one triangle recipe serves
  // both. At (200, 220) the signs are -1 and -1, and the piece runs to (166, 220) and (200, 186).
  for (auto [x, y, sx, sy] : {std::tuple{200.0, 30.0, -1.0, 1.0}, {200.0, 220.0, -1.0, -1.0}}) {
    Polygon(cr, {{x, y}, {x + 34 * sx, y}, {x, y + 34 * sy}});
    Gold(cr, x - 34, y - 34, x + 34, y + 34);
    FillOutline(cr, Hex(0x4a2a00), 3);
  }
  cairo_arc(cr, 132, 124, 44, 0, 2 * kPi);
  Gold(cr, 88, 80, 176, 168);
  FillOutline(cr, Hex(0x4a2a00), 4);
  cairo_arc(cr, 132, 124, 34, 0, 2 * kPi);
  Set(cr, Hex(0x3a0a50));
  cairo_fill(cr);
  StarPath(cr, 132, 124, 28, 11, 5);
  Gold(cr, 104, 96, 160, 152);
  cairo_fill(cr);
  // The glow comes last, so it brightens the finished medallion instead of lying behind it.
  Glow(cr, 132, 124, 50, Hex(0xffe0a0), 0.35);
}

void DayPotion(cairo_t* cr) {
  auto flask = [cr]() {
    cairo_move_to(cr, 108, 62);
    cairo_line_to(cr, 148, 62);
    cairo_line_to(cr, 148, 104);
    // The angle 1.28 is where the round body meets the neck: 70 * cos(1.28) is about 20, so the
    // arc starts at x = 148 and ends at x = 108, the neck's two sides. A new radius or neck width
    // needs a new angle.
    cairo_arc(cr, 128, 160, 70, -1.28, kPi + 1.28);
    cairo_close_path(cr);
  };
  flask();
  Set(cr, Hex(0xd8f0ff), 0.35);
  FillOutline(cr, Hex(0x10202a), 7);
  cairo_save(cr);
  // The flask is traced a second time, as a clip, because the outline's stroke used up the first
  // path. The liquid can then be a plain rectangle whose sides the glass cuts off.
  flask();
  cairo_clip(cr);
  cairo_rectangle(cr, 40, 136, 180, 110);
  Radial(cr, 110, 150, 6, 128, 170, 90, {{0, Hex(0xff8a9a)}, {0.5, Hex(0xe01040)}, {1, Hex(0x6a0018)}});
  cairo_fill(cr);
  // The surface of the liquid lies at the rectangle's top, y = 136. There the flask is about 65.8
  // units wide on each side of the middle, which the half width of 66 just fills.
  Ellipse(cr, 128, 136, 66, 8);
  Set(cr, Hex(0xff90a0));
  cairo_fill(cr);
  for (auto [x, y, r] :
       {std::tuple{110.0, 180.0, 8.0}, {146.0, 196.0, 6.0}, {132.0, 160.0, 5.0}, {160.0, 170.0, 4.0}}) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Set(cr, {1, 1, 1}, 0.55);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  Shine(cr, 92, 146, 10, 30, 0.7);
  RoundedRectPath(cr, 100, 34, 56, 32, 8);
  Linear(cr, 0, 34, 0, 66, {{0, Hex(0xd09a5a)}, {1, Hex(0x7a4a1a)}});
  FillOutline(cr, Hex(0x2a1404), 5);
}

void DayKey(cairo_t* cr) {
  // Drawn lying down, then turned and enlarged to fill the cell's diagonal.
  auto pose = [cr] {
    cairo_translate(cr, 128, 128);
    cairo_rotate(cr, -kPi / 4);
    cairo_scale(cr, 1.12, 1.25);
    cairo_translate(cr, -136, -128);
  };
  cairo_save(cr);
  pose();
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, 58, 128, 46, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 58, 128, 20, 0, 2 * kPi);
  cairo_restore(cr);
  Gold(cr, 20, 60, 120, 200);
  FillOutline(cr, Hex(0x4a2a00), 6);
  cairo_save(cr);
  pose();
  cairo_move_to(cr, 100, 116);
  cairo_line_to(cr, 240, 116);
  // From here the path steps round two teeth below the shaft: the one at the end reaches y = 166
  // and the inner one 158.
  cairo_line_to(cr, 240, 166);
  cairo_line_to(cr, 222, 166);
  cairo_line_to(cr, 222, 140);
  cairo_line_to(cr, 208, 140);
  cairo_line_to(cr, 208, 158);
  cairo_line_to(cr, 190, 158);
  cairo_line_to(cr, 190, 140);
  cairo_line_to(cr, 100, 140);
  cairo_close_path(cr);
  cairo_restore(cr);
  Gold(cr, 100, 60, 200, 200);
  FillOutline(cr, Hex(0x4a2a00), 6);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  Sparkle(cr, 40, 90, 16);
}

void DayMushroom(cairo_t* cr) {
  cairo_move_to(cr, 100, 140);
  cairo_curve_to(cr, 92, 180, 90, 210, 96, 226);
  cairo_line_to(cr, 160, 226);
  cairo_curve_to(cr, 166, 210, 164, 180, 156, 140);
  cairo_close_path(cr);
  Linear(cr, 96, 0, 160, 0, {{0, Hex(0xfff8e8)}, {1, Hex(0xd8c8a8)}});
  FillOutline(cr, Hex(0x3a2a1a), 6);
  // The cap is drawn over the stem, whose top edge at y = 140 disappears behind the cap's curved
  // underside.
  cairo_move_to(cr, 26, 146);
  cairo_curve_to(cr, 26, 70, 70, 30, 128, 30);
  cairo_curve_to(cr, 186, 30, 230, 70, 230, 146);
  cairo_curve_to(cr, 180, 160, 76, 160, 26, 146);
  cairo_close_path(cr);
  Radial(cr, 100, 60, 8, 128, 100, 130, {{0, Hex(0xff8a70)}, {0.5, Hex(0xe02a1a)}, {1, Hex(0x7a0a08)}});
  FillOutline(cr, Hex(0x3a0804), 7);
  for (auto [x, y, r] : {std::tuple{82.0, 86.0, 16.0},
                         {134.0, 60.0, 13.0},
                         {178.0, 96.0, 18.0},
                         {124.0, 118.0, 14.0},
                         {56.0, 128.0, 9.0},
                         {206.0, 134.0, 8.0}}) {
    Ellipse(cr, x, y, r, r * 0.85);
    Set(cr, Hex(0xfffaf0));
    FillOutline(cr, Hex(0xd0b0a0), 2);
  }
  Shine(cr, 90, 60, 26, 12, 0.4);
}

// ---- backgrounds --------------------------------------------------------------------------

constexpr double W = kBackgroundWidth, H = kBackgroundHeight;

void Stars(cairo_t* cr, std::uint32_t seed, int count, double maxY, double alpha) {
  Lcg rng{seed};
  for (int k = 0; k < count; ++k) {
    // Multiplying two random numbers favours small stars: the radius runs from 0.6 up to 3.2 but
    // averages 1.25. The two Next calls may run in either order without changing their product.
    const double x = rng.Next() * W, y = rng.Next() * maxY, r = 0.6 + rng.Next() * rng.Next() * 2.6;
    // Stars fade towards the horizon: at y = maxY the last factor has dropped from 1 to 0.4.
    const double a = alpha * (0.35 + 0.65 * rng.Next()) * (1 - 0.6 * y / maxY);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Set(cr, {1, 1, 1}, a);
    cairo_fill(cr);
    // A radius above 2.4 needs a product above 0.69, which about one star in twenty reaches. Those
    // get a twinkle five times their radius.
    if (r > 2.4) Sparkle(cr, x, y, r * 5, a);
  }
}

void Hills(cairo_t* cr, double base, double amp, double phase, double waves, Rgb top, Rgb bottom) {
  cairo_move_to(cr, 0, H);
  for (int k = 0; k <= 72; ++k) {
    const double x = k * W / 72;
    // The weights 0.6 and 0.4 add up to 1, so the ridge stays within amp of base: base 850 with
    // amp 50 lies between 800 and 900. The second wave is 2.3 times as fast, which keeps the
    // outline from looking regular.
    const double y = base - amp * (0.6 * std::sin(x / W * waves * kPi + phase) +
                                   0.4 * std::sin(x / W * waves * 2.3 * kPi + phase * 1.7));
    cairo_line_to(cr, x, y);
  }
  // The outline returns along the bottom of the picture, so the hill is filled right down and
  // covers whatever was drawn behind it. Hills must therefore be drawn from far to near.
  cairo_line_to(cr, W, H);
  cairo_close_path(cr);
  Linear(cr, 0, base - amp, 0, H, {{0, top}, {1, bottom}});
  cairo_fill(cr);
}

void EveningBackground(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, W, H);
  // The sky's colours end at the horizon, y = 860. The rest of the rectangle repeats the last
  // colour until the sea covers it.
  Linear(cr, 0, 0, 0, 860,
         {{0, Hex(0x1a0a3a)},
          {0.35, Hex(0x5a1a6a)},
          {0.65, Hex(0xd0406a)},
          {0.88, Hex(0xff8a40)},
          {1, Hex(0xffd070)}});
  cairo_fill(cr);
  Stars(cr, 3, 60, 360, 0.6);
  Glow(cr, 360, 860, 520, Hex(0xffa040), 0.55);
  cairo_save(cr);
  // Drawing is limited to the sky, so only the upper half of the sun, centred on the horizon, is
  // shown.
  cairo_rectangle(cr, 0, 0, W, 860);
  cairo_clip(cr);
  cairo_arc(cr, 360, 860, 170, 0, 2 * kPi);
  Linear(cr, 0, 690, 0, 860, {{0, Hex(0xfff0a0)}, {1, Hex(0xff6a20)}});
  cairo_fill(cr);
  for (int k = 0; k < 5; ++k) {  // bands across the setting sun
    // The bands grow from 4 to 10 units towards the horizon and run the full width of the picture.
    // The last, from 854 to 864, is cut at 860 by the clip.
    cairo_rectangle(cr, 0, 790 + k * 16, W, 4 + k * 1.5);
    Set(cr, Hex(0xd0406a), 0.55);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  for (auto [x, y, w] : {std::tuple{120.0, 300.0, 200.0}, {520.0, 420.0, 260.0}, {300.0, 560.0, 180.0}}) {
    Ellipse(cr, x, y, w / 2, 14);
    Set(cr, Hex(0xff9ab0), 0.35);
    cairo_fill(cr);
  }
  Hills(cr, 850, 50, 1.0, 2.2, Hex(0x3a1040), Hex(0x2a0a30));
  // The sea is painted after the hills and cuts them off level at the horizon.
  cairo_rectangle(cr, 0, 860, W, H - 860);
  Linear(cr, 0, 860, 0, H, {{0, Hex(0x6a2a5a)}, {0.4, Hex(0x2a0e3a)}, {1, Hex(0x0a0418)}});
  cairo_fill(cr);
  for (int k = 0; k < 14; ++k) {  // the sun's reflection on the sea
    // The gaps grow with k squared while the strips get shorter and fainter: the first is 300 wide
    // at y 876, the last 92 wide at about 1248 with opacity 0.11. Beyond 17 strips the opacity
    // would fall below zero.
    const double y = 876 + k * k * 2.2, w = 300 - k * 16;
    cairo_rectangle(cr, 360 - w / 2, y, w, 4 + k * 0.5);
    Set(cr, Hex(0xffb060), 0.5 - k * 0.03);
    cairo_fill(cr);
  }
  // A sailing boat and gulls, in silhouette against the afterglow.
  cairo_move_to(cr, 560, 912);
  cairo_line_to(cr, 660, 912);
  cairo_line_to(cr, 640, 930);
  cairo_line_to(cr, 578, 930);
  cairo_close_path(cr);
  Polygon(cr, {{612, 906}, {612, 820}, {656, 906}});
  Polygon(cr, {{606, 906}, {606, 836}, {574, 906}});
  Set(cr, Hex(0x1a0622));
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (auto [x, y, sz] : {std::tuple{150.0, 640.0, 16.0}, {190.0, 610.0, 11.0}, {560.0, 560.0, 13.0}}) {
    // A gull is two arcs that meet at its body in (x, y), with the wing tips at x - sz and x + sz.
    // The three birds are separate sub-paths of one stroke.
    cairo_move_to(cr, x - sz, y - sz * 0.3);
    cairo_curve_to(cr, x - sz * 0.6, y - sz * 0.8, x - sz * 0.2, y - sz * 0.6, x, y);
    cairo_curve_to(cr, x + sz * 0.2, y - sz * 0.6, x + sz * 0.6, y - sz * 0.8, x + sz, y - sz * 0.3);
  }
  Set(cr, Hex(0x2a0a30), 0.85);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
}

void NightBackground(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, W, H);
  Linear(cr, 0, 0, 0, H,
         {{0, Hex(0x02030f)}, {0.5, Hex(0x0a1240)}, {0.85, Hex(0x1a2a6a)}, {1, Hex(0x2a3a80)}});
  cairo_fill(cr);
  // A faint band of the milky way.
  cairo_save(cr);
  // Stretches a unit circle into a tilted ellipse 700 by 90. The matrix is restored before the
  // gradient is set, so the fading is round and measured in picture units.
  cairo_translate(cr, 360, 500);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 700, 90);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  Radial(cr, 360, 500, 10, 360, 500, 600, {{0, Hex(0x8a90d0)}, {1, Hex(0x0a1240)}}, 0.18);
  cairo_fill(cr);
  Stars(cr, 17, 320, 1000, 1.0);
  Glow(cr, 540, 210, 240, Hex(0xbfd8ff), 0.4);
  // The moon is opaque and is drawn after the stars, so none shows through it.
  cairo_arc(cr, 540, 210, 96, 0, 2 * kPi);
  Radial(cr, 510, 180, 10, 540, 210, 96, {{0, Hex(0xffffff)}, {0.7, Hex(0xe8ecf8)}, {1, Hex(0xb8c0d8)}});
  cairo_fill(cr);
  for (auto [x, y, r] :
       {std::tuple{510.0, 190.0, 20.0}, {570.0, 240.0, 14.0}, {560.0, 170.0, 10.0}, {520.0, 250.0, 9.0}}) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Set(cr, Hex(0x9aa4c0), 0.45);
    cairo_fill(cr);
  }
  // The second range is lower and darker and overlaps the first, which gives depth.
  Hills(cr, 1130, 40, 0.5, 2.0, Hex(0x0c1030), Hex(0x04050f));
  Hills(cr, 1190, 30, 2.2, 3.0, Hex(0x05061a), Hex(0x010208));
}

void Cloud(cairo_t* cr, double x, double y, double s) {
  for (auto [dx, dy, r] :
       {std::tuple{0.0, 0.0, 40.0}, {44.0, -18.0, 50.0}, {96.0, 0.0, 40.0}, {48.0, 14.0, 38.0}}) {
    // Without new sub-paths, lines would join the four circles. One fill for the whole path keeps
    // their overlaps from showing.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + dx * s, y + dy * s, r * s, 0, 2 * kPi);
  }
  Linear(cr, 0, y - 60 * s, 0, y + 50 * s, {{0, Hex(0xffffff)}, {1, Hex(0xd8e8f8)}});
  cairo_fill(cr);
}

void DayBackground(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, W, H);
  Linear(cr, 0, 0, 0, H,
         {{0, Hex(0x2a7ae0)}, {0.55, Hex(0x80c8ff)}, {0.75, Hex(0xd8f0ff)}, {1, Hex(0xd8f0ff)}});
  cairo_fill(cr);
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    cairo_move_to(cr, 600, 140);
    // Twelve rays start at the sun's centre, each pi / 14 wide at steps of pi / 6, so they cover
    // about 43 % of the circle. They come before the clouds and the hills, which hide them.
    cairo_arc(cr, 600, 140, 700, a, a + kPi / 14);
    cairo_close_path(cr);
  }
  Set(cr, {1, 1, 0.85}, 0.08);
  cairo_fill(cr);
  Glow(cr, 600, 140, 220, Hex(0xfff4b0), 0.7);
  cairo_arc(cr, 600, 140, 70, 0, 2 * kPi);
  Radial(cr, 590, 130, 6, 600, 140, 70, {{0, Hex(0xffffff)}, {0.6, Hex(0xfff080)}, {1, Hex(0xffc830)}});
  cairo_fill(cr);
  Cloud(cr, 80, 220, 1.0);
  Cloud(cr, 380, 380, 0.8);
  Cloud(cr, 40, 560, 0.7);
  Cloud(cr, 520, 640, 0.9);
  Hills(cr, 930, 60, 0.3, 1.6, Hex(0x8ac0a0), Hex(0x6aa88a));
  // A castle on the far hills.
  {
    // The castle's foot is a fixed height, not read from the hill. If the far hill's numbers
    // change, `base` has to be checked so that the castle neither floats nor sinks.
    const double cx = 170, base = 900;
    cairo_rectangle(cr, cx - 60, base - 90, 120, 90);
    cairo_rectangle(cr, cx - 90, base - 140, 36, 140);
    cairo_rectangle(cr, cx + 54, base - 140, 36, 140);
    for (int k = 0; k < 3; ++k) {
      cairo_rectangle(cr, cx - 90 + k * 14, base - 152, 8, 12);
      cairo_rectangle(cr, cx + 54 + k * 14, base - 152, 8, 12);
    }
    Set(cr, Hex(0x7a8aa8));
    cairo_fill(cr);
    // Each roof overhangs its tower by 6 units on both sides and rises 60 above it.
    Polygon(cr, {{cx - 96, base - 140}, {cx - 72, base - 200}, {cx - 48, base - 140}});
    Polygon(cr, {{cx + 48, base - 140}, {cx + 72, base - 200}, {cx + 96, base - 140}});
    Set(cr, Hex(0xc04050));
    cairo_fill(cr);
    RoundedRectPath(cr, cx - 16, base - 46, 32, 46, 14);
    Set(cr, Hex(0x3a4058));
    cairo_fill(cr);
  }
  Hills(cr, 1010, 70, 2.0, 1.3, Hex(0x58c050), Hex(0x2a8a30));
  Hills(cr, 1130, 60, 4.0, 1.1, Hex(0x3aa83a), Hex(0x1a6a20));
  // A dirt path winding down the front hill.
  cairo_move_to(cr, 330, 1080);
  // The path narrows from 120 units at the bottom to 20 at the top, so it seems to lead away into
  // the distance.
  cairo_curve_to(cr, 420, 1140, 250, 1200, 330, 1280);
  cairo_line_to(cr, 450, 1280);
  cairo_curve_to(cr, 350, 1200, 500, 1140, 350, 1080);
  cairo_close_path(cr);
  Set(cr, Hex(0xd8b070), 0.85);
  cairo_fill(cr);
}

void MenuBackground(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, W, H);
  Radial(cr, 360, 420, 20, 360, 520, 900, {{0, Hex(0xa03ab0)}, {0.45, Hex(0x4a1070)}, {1, Hex(0x12041e)}});
  cairo_fill(cr);
  for (int k = 0; k < 24; ++k) {
    const double a = k * kPi / 12;
    // AppIconSprite crops a square of side 560 at (80, 140) from this picture, whose middle is
    // this same point (360, 420). If the rays' origin moves, that crop has to move with it, or the
    // icon's rays no longer spread from behind the symbol.
    cairo_move_to(cr, 360, 420);
    cairo_arc(cr, 360, 420, 1400, a, a + kPi / 24);
    cairo_close_path(cr);
  }
  Set(cr, Hex(0xffd070), 0.06);
  cairo_fill(cr);
  Stars(cr, 29, 140, 1280, 0.8);
  // Rows of bulbs along both sides, like a cabinet's marquee.
  for (double x : {24.0, 696.0})
    for (int k = 0; k < 26; ++k) {
      // Twenty-six bulbs, 48 apart, run from y 30 to 1230, in alternating pink and gold.
      const double y = 30 + k * 48.0;
      Glow(cr, x, y, 18, Hex(0xffd070), 0.5);
      cairo_arc(cr, x, y, 6, 0, 2 * kPi);
      Set(cr, k % 2 ? Hex(0xffe6a0) : Hex(0xff80c0));
      cairo_fill(cr);
    }
}

// ---- sound buttons -------------------------------------------------------------------------

void Speaker(cairo_t* cr) {
  // The part both sound icons share. It ends at x = 116, leaving the right side free for the waves
  // or the cross.
  Polygon(cr, {{28, 96}, {64, 96}, {116, 50}, {116, 206}, {64, 160}, {28, 160}});
  Linear(cr, 0, 50, 0, 206, {{0, Hex(0xffffff)}, {1, Hex(0xc8d0e0)}});
  FillOutline(cr, Hex(0x1a1a2a), 10);
}

}  // namespace

const MachineArt& ArtFor(std::string_view theme) {
  using Painters = std::array<void (*)(cairo_t*), 11>;
  // Draws a whole set. Position k ties a painter to the sprite name that SymbolSpriteName gives
  // for the same index, so the painter lists must keep the order of kSymbolCodes; swapping two
  // painters would show the wrong picture for a code.
  auto build = [](std::string_view set, const Painters& p, void (*bg)(cairo_t*)) {
    MachineArt art;
    for (std::size_t k = 0; k < p.size(); ++k) art.symbols[k] = Symbol(SymbolSpriteName(set, k), p[k]);
    art.background = Paint(BackgroundSpriteName(set), kBackgroundWidth, kBackgroundHeight, bg);
    const ThemeColours c = ColoursFor(set);
    art.accent = c.accent;
    art.text = c.text;
    art.panel = c.panel;
    return art;
  };
  // Shared by the Evening machine and by the final return below. Each draws its own sprites under
  // its own set name.
  static const Painters evening{EveningBanner,   EveningWild,  EveningDiamond, EveningCrown,
                                EveningSeven,    EveningBell,  EveningBar,     EveningStar,
                                EveningCherries, EveningLemon, EveningGrapes};
  // Names that are no art set are first replaced by the last entry of kArtSets, so any string is
  // accepted.
  const std::string_view set = ArtSetFor(theme);
  if (set == "Evening") {
    // Each set is drawn when first asked for and then kept until the program ends, so the returned
    // reference stays valid and later calls cost no drawing. C++ runs such an initialisation once
    // even if threads arrive together.
    static const MachineArt art = build(set, evening, EveningBackground);
    return art;
  }
  if (set == "Night") {
    static const MachineArt art =
        build(set,
              {NightBanner, NightWild, NightStar, NightCrystal, NightPlanet, NightOwl, NightLantern,
               NightComet, [](cairo_t* cr) { NeonLetter(cr, "A", Hex(0x30e0d0)); },
               [](cairo_t* cr) { NeonLetter(cr, "K", Hex(0xb080ff)); },
               [](cairo_t* cr) { NeonLetter(cr, "Q", Hex(0xff70c0)); }},
              NightBackground);
    return art;
  }
  if (set == "DayRPG") {
    static const MachineArt art = build(set,
                                        {DayBanner, DayWild, DayChest, DayOrb, DayGoblet, DaySword, DayShield,
                                         DayBook, DayPotion, DayKey, DayMushroom},
                                        DayBackground);
    return art;
  }
  // Reached by a set without a branch above. Its sprites take the name of the first set that
  // arrives here and are kept, so a further set with a different name needs its own branch and its
  // own static.
  static const MachineArt art = build(set, evening, MenuBackground);
  return art;
}

engine::SpritePtr SoundOnSprite() {
  // Painted once and shared by later calls, without the drop shadow that Symbol adds.
  static const engine::SpritePtr sp = Paint("SoundOn", kSoundIconSize, kSoundIconSize, [](cairo_t* cr) {
    Speaker(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double r : {40.0, 72.0, 104.0}) {
      cairo_new_path(cr);
      // Each wave spans 0.75 radians, about 43 degrees, above and below the level line. The centre
      // at x = 120 lies just right of the speaker.
      cairo_arc(cr, 120, 128, r, -0.75, 0.75);
      Set(cr, Hex(0x1a1a2a));
      cairo_set_line_width(cr, 22);
      // The dark stroke keeps the path for the white one, which leaves a border of 5 units on each
      // side.
      cairo_stroke_preserve(cr);
      Set(cr, {1, 1, 1});
      cairo_set_line_width(cr, 12);
      cairo_stroke(cr);
    }
  });
  return sp;
}

engine::SpritePtr SoundOffSprite() {
  static const engine::SpritePtr sp = Paint("SoundOff", kSoundIconSize, kSoundIconSize, [](cairo_t* cr) {
    Speaker(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both strokes of the cross share one path. The dark outline therefore lies under both red
    // bars, and no dark edge cuts across the middle.
    cairo_move_to(cr, 146, 88);
    cairo_line_to(cr, 226, 168);
    cairo_move_to(cr, 226, 88);
    cairo_line_to(cr, 146, 168);
    Set(cr, Hex(0x1a1a2a));
    cairo_set_line_width(cr, 30);
    cairo_stroke_preserve(cr);
    Set(cr, Hex(0xff4050));
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
  });
  return sp;
}

}  // namespace slots::render
