// The installed game's icons: opaque to every edge (a launcher shows a transparent corner as
// black or white), of the size asked, and a maskable one that keeps its symbol in the safe zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "render/AppIcons.h"

namespace slots::render {
namespace {

TEST(AppIcons, EveryIconIsOpaqueAndOfItsSize) {
  for (const IconKind kind : {IconKind::Any, IconKind::Maskable})
    for (const int size : {180, 192, 512}) {
      const auto icon = AppIconSprite(size, kind);
      ASSERT_EQ(icon->width, size);
      ASSERT_EQ(icon->height, size);
      ASSERT_EQ(icon->pixels.size(), static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
      for (const std::uint32_t p : icon->pixels) ASSERT_EQ(p >> 24, 0xffu) << size;
    }
}

// Beyond the safe circle (radius 40 % of the width) the maskable icon is its backdrop alone; the
// plain icon's larger symbol reaches past it, and both show their symbol in the middle.
TEST(AppIcons, MaskableSymbolStaysInsideTheSafeCircle) {
  const int n = 512;
  const auto plain = AppIconSprite(n, IconKind::Any);
  const auto maskable = AppIconSprite(n, IconKind::Maskable);
  const auto backdrop = AppIconSprite(n, IconKind::Backdrop);
  int maskableBeyond = 0, plainBeyond = 0, maskableMiddle = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double r = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0) / n;
      const std::size_t i = static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x);
      const bool maskableSymbol = maskable->pixels[i] != backdrop->pixels[i];
      if (r > 0.4) {
        maskableBeyond += maskableSymbol ? 1 : 0;
        plainBeyond += plain->pixels[i] != backdrop->pixels[i] ? 1 : 0;
      }
      if (r < 0.1) maskableMiddle += maskableSymbol ? 1 : 0;
    }
  EXPECT_EQ(maskableBeyond, 0);
  EXPECT_GT(plainBeyond, 0);
  EXPECT_GT(maskableMiddle, 0);
}

TEST(AppIcons, TitleColoursAreOpaqueAndTheTopIsDarkerThanTheMiddle) {
  const AppColours c = TitleColours();
  EXPECT_EQ(c.theme.a, 255);
  EXPECT_EQ(c.background.a, 255);
  // The menu background glows in its middle and fades to near black at its edges.
  EXPECT_LT(c.theme.r + c.theme.g + c.theme.b, c.background.r + c.background.g + c.background.b);
}

}  // namespace
}  // namespace slots::render
