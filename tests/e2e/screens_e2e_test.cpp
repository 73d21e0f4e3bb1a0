// Every scene as the headless game draws it on a phone upright and on its side, against the
// baselines in tests/fixtures/screens (drawn by its record.sh, looked at, committed): a scene
// that moves, loses a picture or changes its look fails; anti-aliasing that differs between
// builds by a shade does not.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the game binary once for each scene in each orientation, starting from an empty data folder
// with a fixed seed and locale, and compares the screenshot it saves with the stored PNG of the
// same scene. The test parameter picks the baseline folder, the window size and the canvas size
// both images must have. Picture loads the two images through cairo and hands out raw pixels, from
// which the test forms two measures: the mean difference per channel and the share of pixels that
// are far off. Sizes are checked before any pixel is read, because the pixel access has no bounds
// check.
struct Picture {
  cairo_surface_t* s = nullptr;
  explicit Picture(const fs::path& p) : s(cairo_image_surface_create_from_png(p.c_str())) {
    cairo_surface_flush(s);
  }
  ~Picture() { cairo_surface_destroy(s); }
  // A copy would destroy the same surface a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  // Cairo returns a surface in an error state for a missing or unreadable file, so a failed load
  // shows here and not as a null pointer.
  [[nodiscard]] bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  [[nodiscard]] int w() const { return cairo_image_surface_get_width(s); }
  [[nodiscard]] int h() const { return cairo_image_surface_get_height(s); }
  [[nodiscard]] std::uint32_t At(int x, int y) const {
    // The stride counts bytes and may include padding, so the row is found in bytes before the
    // cast to pixels.
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
};

struct Orientation {
  const char* name;
  const char* size;
  int w, h;  // the canvas in units
};

class Screens : public ::testing::TestWithParam<Orientation> {
 protected:
  slots::testing::TempDir dir_{"screens"};
};

TEST_P(Screens, EverySceneLooksAsItsBaseline) {
  const Orientation& o = GetParam();
  const fs::path baselines = fs::path(SLOTS_FIXTURES_DIR) / "screens" / o.name;
  for (const std::string scene : {"Start", "GameSelect", "About", "Evening", "Night", "DayRPG"}) {
    SCOPED_TRACE(scene);
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(dir_ / "script.txt") << "1 screenshot shot.png\n1.1 quit\n";
    const auto r =
        slots::e2e::RunShell(dir_, std::string("'") + SLOTS_BIN + "' --headless --data-dir '" +
                                       (dir_ / "data").string() + "' --seed 1 --locale en_US --scene " +
                                       scene + " --size " + o.size + " --script script.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture shot(dir_ / "shot.png"), base(baselines / (scene + ".png"));
    ASSERT_TRUE(shot.ok());
    ASSERT_TRUE(base.ok()) << "no baseline " << (baselines / (scene + ".png"));
    ASSERT_EQ(shot.w(), o.w);
    ASSERT_EQ(shot.h(), o.h);
    ASSERT_EQ(base.w(), o.w);
    ASSERT_EQ(base.h(), o.h);
    double sum = 0;
    long off = 0;
    for (int y = 0; y < o.h; ++y)
      for (int x = 0; x < o.w; ++x) {
        const std::uint32_t a = shot.At(x, y), b = base.At(x, y);
        int worst = 0;
        // Shifts 0, 8 and 16 reach the three colour channels; the top byte is left out.
        for (int k = 0; k < 24; k += 8) {
          const int d = std::abs(static_cast<int>((a >> k) & 255u) - static_cast<int>((b >> k) & 255u));
          sum += d;
          worst = std::max(worst, d);
        }
        off += worst > 48 ? 1 : 0;
      }
    const double pixels = static_cast<double>(o.w) * o.h;
    EXPECT_LT(sum / (3 * pixels), 0.5) << "mean difference per channel";
    // For 720 x 1558 = 1,121,760 pixels, 1121 may be far off and 1122 fail.
    EXPECT_LT(static_cast<double>(off) / pixels, 0.001) << off << " pixels differ by more than 48";
  }
}

INSTANTIATE_TEST_SUITE_P(Phone, Screens,
                         ::testing::Values(Orientation{"portrait", "390x844", 720, 1558},
                                           Orientation{"landscape", "844x390", 1558, 720}),
                         [](const ::testing::TestParamInfo<Orientation>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
