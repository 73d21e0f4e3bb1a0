/*
 * Checks what the renderer produces by reading the results back: pixels from a Canvas after each
 * draw call, sprites from the artwork functions, and bytes from the synthesized WAV clips. Canvas
 * tests draw on a black frame and probe single pixels or measure the box of everything painted.
 * Artwork tests compare sprites pixel by pixel to show that they differ enough and that repeated
 * requests return the same object. Sound tests parse the WAV header with small little-endian
 * readers, then measure length and loudness from the samples.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "render/Artwork.h"
#include "render/Canvas.h"
#include "render/Sounds.h"
#include "support/TempDir.h"

namespace slots::render {
namespace {

// Opaque black, the value an untouched canvas pixel reads as. It differs from the plain 0 that
// Pixel gives outside the canvas.
constexpr std::uint32_t kBlack = 0xff000000u;

// Bounding box of the pixels that differ from black, within a region.
struct Ink {
  // The box starts inside out, so the first inked pixel sets all four sides through min and max.
  // With no ink, right stays -1, which is what any() tests.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  [[nodiscard]] bool any() const { return right >= 0; }
  // Meaningful only when any() is true; both ends are inclusive, so rows 50 to 59 give 10.
  [[nodiscard]] int height() const { return bottom - top + 1; }
};
// Scans the half-open region from (x0, y0) up to but not including (x1, y1). A negative x1 or y1
// means the canvas edge, so the bare call covers the whole canvas.
Ink InkOf(const Canvas& c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = c.width();
  if (y1 < 0) y1 = c.height();
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (c.Pixel(x, y) != kBlack) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

TEST(Canvas, StartsBlankAndBlackAndDrawingChangesIt) {
  Canvas c;
  EXPECT_EQ(c.width(), 720);
  EXPECT_EQ(c.height(), 1280);
  EXPECT_GE(c.stride(), 720 * 4);
  EXPECT_TRUE(c.Blank());
  EXPECT_EQ(c.Pixel(10, 10), kBlack);
  EXPECT_EQ(c.Pixel(-1, 0), 0u);
  EXPECT_EQ(c.Pixel(720, 0), 0u);
  const auto before = c.Hash();
  // This small square lies near the bottom right corner, so a Blank or Hash that read only the
  // first rows would miss it.
  c.DrawRect({700, 1260, 5, 5}, {255, 255, 255, 255}, 0, 0);
  EXPECT_FALSE(c.Blank());
  EXPECT_NE(c.Hash(), before);
  // BeginFrame has to bring back the exact starting pixels, since the hash must return to its
  // first value. Later tests rely on this to reuse one canvas for several pictures.
  c.BeginFrame();
  EXPECT_TRUE(c.Blank());
  EXPECT_EQ(c.Hash(), before);
}

// A rectangle covers left up to but not including left + width: here columns 50 to 89 and rows 60
// to 89. The probes sit on the first and last covered pixels and just past three of the edges.
TEST(Canvas, FilledRectCoversItsAreaOnly) {
  Canvas c(200, 200);
  c.DrawRect({50, 60, 40, 30}, {255, 0, 0, 255}, 0, 0);
  EXPECT_EQ(c.Pixel(50, 60), 0xffff0000u);
  EXPECT_EQ(c.Pixel(89, 89), 0xffff0000u);
  EXPECT_EQ(c.Pixel(90, 75), kBlack);
  EXPECT_EQ(c.Pixel(70, 59), kBlack);
  EXPECT_EQ(c.Pixel(70, 90), kBlack);
}

TEST(Canvas, RoundedCornersAndOutlines) {
  Canvas c(200, 200);
  // With radius 30 the corner arc is centred on (30, 30). Pixel (1, 1) is about 40 away from that
  // centre, so it stays black, while the middles of the edges are filled.
  c.DrawRect({0, 0, 100, 100}, {0, 255, 0, 255}, 30, 0);
  EXPECT_EQ(c.Pixel(1, 1), kBlack) << "a rounded corner leaves the corner empty";
  EXPECT_EQ(c.Pixel(50, 1), 0xff00ff00u);
  EXPECT_EQ(c.Pixel(1, 50), 0xff00ff00u);

  c.BeginFrame();
  // The last argument, 6, asks for an outline instead of a fill. It covers columns 100 to 105 and
  // 174 to 179. A stroke centred on the edge would spill over columns 97 to 99, which the probe at
  // 98 would catch.
  c.DrawRect({100, 100, 80, 80}, {0, 0, 255, 255}, 0, 6);
  EXPECT_EQ(c.Pixel(102, 140), 0xff0000ffu) << "the outline lies inside the rectangle";
  EXPECT_EQ(c.Pixel(177, 140), 0xff0000ffu);
  EXPECT_EQ(c.Pixel(140, 140), kBlack) << "an outline leaves the middle empty";
  EXPECT_EQ(c.Pixel(98, 140), kBlack);
}

// White at alpha 128 over black gives about 255 * 128 / 255 = 128 per channel, with a tolerance of
// 2 for rounding. The result must itself stay opaque.
TEST(Canvas, TranslucentColourBlends) {
  Canvas c(20, 20);
  c.DrawRect({0, 0, 20, 20}, {255, 255, 255, 128}, 0, 0);
  const std::uint32_t p = c.Pixel(10, 10);
  EXPECT_EQ(p >> 24, 0xffu);
  EXPECT_NEAR(static_cast<double>(p & 0xff), 128, 2);
}

engine::Sprite Quads() {
  // Red, green / blue, white; premultiplied ARGB.
  return {"quads", 2, 2, {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu}};
}

TEST(Canvas, SpriteScalesIntoItsRect) {
  Canvas c(300, 300);
  // Each source pixel becomes a 50-pixel square whose centre lies 25 or 75 into the rectangle. The
  // probes at 15 and 85 are outside those centres, so smoothing between neighbours cannot tint
  // them and exact colours can be expected.
  c.DrawSprite(Quads(), {100, 100, 100, 100}, 1.0f);
  EXPECT_EQ(c.Pixel(115, 115), 0xffff0000u);
  EXPECT_EQ(c.Pixel(185, 115), 0xff00ff00u);
  EXPECT_EQ(c.Pixel(115, 185), 0xff0000ffu);
  EXPECT_EQ(c.Pixel(185, 185), 0xffffffffu);
  EXPECT_EQ(c.Pixel(99, 150), kBlack);
  EXPECT_EQ(c.Pixel(201, 150), kBlack);
  EXPECT_EQ(c.Pixel(150, 99), kBlack);
  EXPECT_EQ(c.Pixel(150, 201), kBlack);

  c.BeginFrame();
  c.DrawSprite(Quads(), {0, 0, 100, 100}, 0.5f);
  // The probe falls in the white quarter, so its green channel is 255 * 0.5 over black, about 128.
  EXPECT_NEAR(static_cast<double>((c.Pixel(85, 85) >> 8) & 0xff), 128, 2) << "alpha halves the sprite";

  c.BeginFrame();
  // The stated size needs 16 pixels but the vector holds one; drawing it would read past the
  // vector's end.
  const engine::Sprite broken{"broken", 4, 4, {0xffffffffu}};
  c.DrawSprite(broken, {0, 0, 100, 100}, 1.0f);
  EXPECT_TRUE(c.Blank()) << "a sprite with too few pixels is not drawn";
}

TEST(Canvas, TextDrawsInsideItsBoxOnly) {
  Canvas c(400, 200);
  const engine::Rect box{100, 50, 200, 60};
  c.DrawText("Balance 1,234", box, 28, {255, 255, 255, 255}, engine::TextAlign::Center, true);
  // Ink is measured first within the box and then over the whole canvas. Equal extents prove that
  // nothing was painted outside, whatever font is installed.
  const Ink inside = InkOf(c, 100, 50, 300, 110);
  ASSERT_TRUE(inside.any());
  const Ink all = InkOf(c);
  EXPECT_EQ(all.left, inside.left);
  EXPECT_EQ(all.right, inside.right);
  EXPECT_EQ(all.top, inside.top);
  EXPECT_EQ(all.bottom, inside.bottom);
  // Vertically centred: the ink's middle near the box's middle.
  EXPECT_NEAR((inside.top + inside.bottom) / 2.0, 80.0, 6.0);
}

TEST(Canvas, TextAlignment) {
  struct Case {
    engine::TextAlign align;
    const char* name;
  };
  for (const Case& k : {Case{engine::TextAlign::Left, "left"}, Case{engine::TextAlign::Center, "center"},
                        Case{engine::TextAlign::Right, "right"}}) {
    SCOPED_TRACE(k.name);
    Canvas c(400, 100);
    c.DrawText("Spin", {0, 0, 400, 100}, 30, {255, 255, 255, 255}, k.align, false);
    const Ink ink = InkOf(c);
    ASSERT_TRUE(ink.any());
    // Both gaps count empty columns; 399 is the last column of the 400-pixel canvas. Centred text
    // may be off by a few pixels because glyphs carry uneven side space.
    const double leftGap = ink.left, rightGap = 399 - ink.right;
    if (k.align == engine::TextAlign::Left) {
      EXPECT_LT(leftGap, 10);
    } else if (k.align == engine::TextAlign::Right) {
      EXPECT_LT(rightGap, 10);
    } else {
      EXPECT_NEAR(leftGap, rightGap, 6);
    }
  }
}

// The same string at the same font size goes into a 2000-pixel and a 150-pixel box. Clipping would
// keep the letter height, so a height under 60 % of the wide one shows that the font itself was
// reduced.
TEST(Canvas, LongTextShrinksToFitAndLinesStack) {
  const char* text = "WWWWWWWWWWWW";
  Canvas wide(2000, 100), narrow(2000, 100);
  wide.DrawText(text, {0, 0, 2000, 100}, 40, {255, 255, 255, 255}, engine::TextAlign::Left, false);
  narrow.DrawText(text, {0, 0, 150, 100}, 40, {255, 255, 255, 255}, engine::TextAlign::Left, false);
  const Ink w = InkOf(wide), n = InkOf(narrow);
  ASSERT_TRUE(w.any() && n.any());
  EXPECT_LT(n.height(), w.height() * 0.6) << "the text was clipped, not shrunk";
  EXPECT_GT(n.right, 120) << "the shrunk text still fills the width";

  Canvas two(300, 200);
  two.DrawText("One\nTwo", {0, 0, 300, 200}, 30, {255, 255, 255, 255}, engine::TextAlign::Center, false);
  const Ink upper = InkOf(two, 0, 0, 300, 100), lower = InkOf(two, 0, 100, 300, 200);
  EXPECT_TRUE(upper.any());
  EXPECT_TRUE(lower.any());
}

// A width of 10 gives caps of radius 5, so the line reaches from x = 45 to 155. Pixel 47 is inked
// only if the cap is there, and 40 lies beyond it.
TEST(Canvas, LineHasRoundCaps) {
  Canvas c(200, 100);
  c.DrawLine({50, 50}, {150, 50}, 10, {255, 255, 0, 255});
  EXPECT_EQ(c.Pixel(100, 50), 0xffffff00u);
  EXPECT_NE(c.Pixel(47, 50), kBlack) << "the cap reaches past the end point";
  EXPECT_EQ(c.Pixel(100, 60), kBlack);
  EXPECT_EQ(c.Pixel(40, 50), kBlack);
}

TEST(Canvas, ArcTurnsClockwiseFromTwelve) {
  Canvas c(200, 200);
  const float pi = std::numbers::pi_v<float>;
  c.DrawArc({100, 100}, 60, 0, pi / 2, 8, {255, 255, 255, 255});
  // The point halfway along the quarter arc is 60 / sqrt(2), cut to 42 pixels, right of and above
  // the centre. Cairo itself measures angles from the positive x axis, so angles passed on
  // unchanged would paint the lower right instead.
  const int d = static_cast<int>(60 / std::sqrt(2.0));
  EXPECT_NE(c.Pixel(100 + d, 100 - d), kBlack) << "upper right";
  EXPECT_EQ(c.Pixel(100 - d, 100 - d), kBlack) << "upper left";
  EXPECT_EQ(c.Pixel(100 + d, 100 + d), kBlack) << "lower right";
  EXPECT_EQ(c.Pixel(100, 160), kBlack) << "bottom";
  c.BeginFrame();
  // Start and end meet at the top in a full turn, which must give a whole ring and not an empty
  // arc. The four probes are the quarter points; the centre stays empty.
  c.DrawArc({100, 100}, 60, 0, 2 * pi, 8, {255, 255, 255, 255});
  for (auto [x, y] : {std::pair{100, 40}, {160, 100}, {100, 160}, {40, 100}})
    EXPECT_NE(c.Pixel(x, y), kBlack);
  EXPECT_EQ(c.Pixel(100, 100), kBlack);
}

TEST(Canvas, SavePngWritesAFileCairoReadsBack) {
  const slots::testing::TempDir dir("render");
  const std::string path = (dir / "frame.png").string();
  Canvas c;
  c.DrawRect({10, 20, 30, 40}, {0, 200, 100, 255}, 0, 0);
  ASSERT_TRUE(c.SavePng(path));
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 720);
  EXPECT_EQ(cairo_image_surface_get_height(back), 1280);
  // The stride is in bytes, so the step to row 30 is taken on the byte pointer before the cast to
  // 32-bit pixels.
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(back) +
                                                           30 * cairo_image_surface_get_stride(back));
  // Only the colour is compared: cairo may load an opaque PNG in a format whose top byte is
  // undefined.
  EXPECT_EQ(row[20] & 0x00ffffffu, c.Pixel(20, 30) & 0x00ffffffu);
  cairo_surface_destroy(back);

  EXPECT_FALSE(c.SavePng((dir / "missing" / "frame.png").string())) << "a missing folder is a failure";
}

// ---- artwork ----

bool Blank(const engine::Sprite& s) {
  // A sprite counts as blank when all its pixels share one colour, whichever it is. An empty one
  // is blank too, since the loop never reaches front().
  for (std::uint32_t p : s.pixels)
    if (p != s.pixels.front()) return false;
  return true;
}

// Share of pixels whose colour or coverage differ clearly.
double Difference(const engine::Sprite& a, const engine::Sprite& b) {
  // Sprites of different sizes cannot be paired pixel by pixel and count as wholly different.
  if (a.pixels.size() != b.pixels.size()) return 1.0;
  std::size_t differ = 0;
  for (std::size_t k = 0; k < a.pixels.size(); ++k) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a.pixels[k] >> shift) & 0xff),
                cb = static_cast<int>((b.pixels[k] >> shift) & 0xff);
      worst = std::max(worst, std::abs(ca - cb));
    }
    // One channel, alpha included, must be off by more than 40 of 255. Green 0x20 against 0x3c is
    // 28 apart and ignored; against 0x50 it is 48 apart and counted.
    if (worst > 40) ++differ;
  }
  return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

class ThemeArt : public ::testing::TestWithParam<std::string_view> {};

// Runs once per art set. Comparing addresses shows that ArtFor hands out one kept object, and the
// inner loop over j < k compares each pair of symbols once, 55 pairs in all.
TEST_P(ThemeArt, ElevenDistinctSymbolsAndABackground) {
  const MachineArt& art = ArtFor(GetParam());
  EXPECT_EQ(&art, &ArtFor(GetParam())) << "drawn once and kept";
  // Position k holds the symbol code, not k itself: index 4 is code 5, so its sprite is named like
  // "DayRPG/5". Reordering the symbols would break this mapping.
  const char* codes[] = {"0", "1", "2", "3", "5", "7", "11", "13", "17", "19", "23"};
  for (std::size_t k = 0; k < art.symbols.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(art.symbols[k]);
    const engine::Sprite& s = *art.symbols[k];
    EXPECT_EQ(s.width, 256);
    EXPECT_EQ(s.height, 256);
    ASSERT_EQ(s.pixels.size(), 256u * 256u);
    EXPECT_FALSE(Blank(s));
    EXPECT_EQ(s.name, std::string(GetParam()) + "/" + codes[k]) << "sprite index follows the symbol codes";
    for (std::size_t j = 0; j < k; ++j)
      EXPECT_GT(Difference(s, *art.symbols[j]), 0.08) << "symbols " << j << " and " << k << " look alike";
  }
  ASSERT_TRUE(art.background);
  EXPECT_EQ(art.background->width, 720);
  EXPECT_EQ(art.background->height, 1280);
  EXPECT_FALSE(Blank(*art.background));
  EXPECT_EQ(art.panel.a > 0, true);
}

// The set's name becomes the test's name, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Themes, ThemeArt, ::testing::ValuesIn(kArtSets),
                         [](const auto& p) { return std::string(p.param); });

TEST(Artwork, ThemesHaveTheirOwnLookAndUnknownNamesGetTheMenuTheme) {
  const MachineArt& evening = ArtFor("Evening");
  const MachineArt& night = ArtFor("Night");
  const MachineArt& day = ArtFor("DayRPG");
  const MachineArt& menu = ArtFor("Menu");
  for (std::size_t k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(Difference(*evening.symbols[k], *night.symbols[k]), 0.08);
    EXPECT_GT(Difference(*evening.symbols[k], *day.symbols[k]), 0.08);
    EXPECT_GT(Difference(*night.symbols[k], *day.symbols[k]), 0.08);
  }
  const MachineArt* all[] = {&evening, &night, &day, &menu};
  for (std::size_t a = 0; a < 4; ++a)
    for (std::size_t b = 0; b < a; ++b) EXPECT_GT(Difference(*all[a]->background, *all[b]->background), 0.3);
  // An unknown or empty name must give the very same object as "Menu", not a copy or a null.
  EXPECT_EQ(&ArtFor("Nonsense"), &menu);
  EXPECT_EQ(&ArtFor(""), &menu);
}

TEST(Artwork, SoundButtonsAreTwoDifferentPictures) {
  const auto on = SoundOnSprite(), off = SoundOffSprite();
  ASSERT_TRUE(on && off);
  EXPECT_FALSE(Blank(*on));
  EXPECT_FALSE(Blank(*off));
  EXPECT_GT(Difference(*on, *off), 0.03);
  // Compares the pointers, so a second request must return the same sprite.
  EXPECT_EQ(on, SoundOnSprite());
}

// ---- sounds ----

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // WAV numbers are little-endian. The top byte is widened to unsigned before its shift, because a
  // value of 128 or more moved up 24 bits would not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Samples follow the 44-byte header, two bytes each, so sample 3 starts at byte 50. The cast
// restores the sign: 0xffff reads as -1.
std::int16_t Sample(const std::vector<std::uint8_t>& b, std::size_t index) {
  return static_cast<std::int16_t>(U16(b, 44 + 2 * index));
}

// The length limits are inclusive and in seconds; loops turns on the extra checks for background
// music.
struct ClipCase {
  const char* clip;
  double minSeconds, maxSeconds;
  bool loops;
};

class Clip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clip, IsAValidMonoPcmWav) {
  const ClipCase& k = GetParam();
  const auto wav = SynthesizeWav(k.clip);
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own first 8 bytes, while the data size checked below leaves out
  // the whole 44-byte header.
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(U32(wav, 16), 16u);
  EXPECT_EQ(U16(wav, 20), 1) << "PCM";
  EXPECT_EQ(U16(wav, 22), 1) << "mono";
  const std::uint32_t rate = U32(wav, 24);
  EXPECT_TRUE(rate == 22050 || rate == 44100);
  // One channel of 16 bits is 2 bytes per sample, so a rate of 22050 must state 44100 bytes per
  // second.
  EXPECT_EQ(U32(wav, 28), rate * 2);
  EXPECT_EQ(U16(wav, 32), 2);
  EXPECT_EQ(U16(wav, 34), 16);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  ASSERT_EQ(U32(wav, 40), wav.size() - 44);
  const std::size_t samples = (wav.size() - 44) / 2;
  const double seconds = static_cast<double>(samples) / rate;
  EXPECT_GE(seconds, k.minSeconds);
  EXPECT_LE(seconds, k.maxSeconds);

  int peak = 0;
  // Each sample is widened to int before abs, so -32768 becomes 32768 and also fails the clipping
  // check.
  for (std::size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(static_cast<int>(Sample(wav, i))));
  EXPECT_GT(peak, 2000) << "audible";
  EXPECT_LT(peak, 32767) << "not clipped";
  if (k.loops) {
    EXPECT_LT(peak, 26000) << "background music stays quiet";
    // No click where the loop joins: the last sample runs on into the first.
    EXPECT_LT(std::abs(Sample(wav, samples - 1) - Sample(wav, 0)), 1500);
  }
  EXPECT_EQ(SynthesizeWav(k.clip), wav) << "deterministic";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, Clip,
    ::testing::Values(ClipCase{"spin", 0.3, 0.6, false}, ClipCase{"reelstop", 0.08, 0.2, false},
                      ClipCase{"win", 0.8, 1.5, false}, ClipCase{"bgm_Evening", 8, 16, true},
                      ClipCase{"bgm_Night", 8, 16, true}, ClipCase{"bgm_DayRPG", 8, 16, true},
                      ClipCase{"bgm_menu", 8, 16, true}),
    [](const ::testing::TestParamInfo<ClipCase>& p) { return std::string(p.param.clip); });

// Clip names are matched exactly, case included: "spin" is a clip and "Spin" is not. Unlike
// ArtFor, an unknown name gives no bytes instead of falling back to the menu.
TEST(Sounds, UnknownClipIsEmptyAndThemesHaveTheirOwnMusic) {
  EXPECT_TRUE(SynthesizeWav("").empty());
  EXPECT_TRUE(SynthesizeWav("bgm_Unknown").empty());
  EXPECT_TRUE(SynthesizeWav("Spin").empty());
  const char* music[] = {"bgm_Evening", "bgm_Night", "bgm_DayRPG", "bgm_menu"};
  for (std::size_t a = 0; a < 4; ++a)
    for (std::size_t b = 0; b < a; ++b) EXPECT_NE(SynthesizeWav(music[a]), SynthesizeWav(music[b]));
}

}  // namespace
}  // namespace slots::render
