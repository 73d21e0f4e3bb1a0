// The real game drawn as it retains its frames (only what changed is redrawn) and drawn whole
// every frame (SLOTS_FULL_REDRAW=1) shows the same pictures, pixel for pixel but for anti-aliasing
// noise at a few edge pixels: each scene played through its moving moments and overlays, upright
// and on its side, with screenshots along the way.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A scene, its script (null: the machine script) and the screen ("" the default, upright); the
// screenshots are shot1.png, shot2.png...
struct Play {
  const char* scene;
  const char* script;
  const char* size = "";
};

const Play kPlays[] = {
    {"Start", R"(0.3 screenshot shot1.png
1.0 screenshot shot2.png
1.1 tap Settings
1.6 screenshot shot3.png
1.7 tap SettingsDone
2.0 key Tab
2.2 screenshot shot4.png
2.3 tap About
3.0 screenshot shot5.png
3.1 tap Back
3.6 tap Play
4.5 screenshot shot6.png
5 quit
)"},
    {"Evening", nullptr},
    {"Night", nullptr},
    {"DayRPG", nullptr},
    {"Night", nullptr, "1688x780"},
};

// A machine: the pay table, the empty history, spins (rolling, stopping, settled), a held
// auto-spin, the settings, a short rewarded video and its count-up, and the focus ring.
constexpr const char* kMachine = R"(0.2 type Bet 40
0.5 screenshot shot1.png
0.6 tap Paytable
1.0 screenshot shot2.png
1.1 tap PaytableOverlay
1.3 tap History
1.6 screenshot shot3.png
1.7 tap HistoryOverlay
2.0 tap Spin
2.3 screenshot shot4.png
3.1 screenshot shot5.png
5.0 screenshot shot6.png
5.2 press Spin
6.8 release Spin
7.5 screenshot shot7.png
9.5 tap Spin
10.0 tap Settings
10.4 screenshot shot8.png
10.5 tap SettingsDone
11.5 screenshot shot9.png
12.0 tap Video
12.5 screenshot shot10.png
13.6 screenshot shot11.png
15.0 screenshot shot12.png
15.1 key Tab
15.2 key Tab
15.3 screenshot shot13.png
15.4 quit
)";

int Shots(const std::string& script) {
  int n = 0;
  for (std::size_t at = script.find("screenshot"); at != std::string::npos;
       at = script.find("screenshot", at + 1))
    ++n;
  return n;
}

// The pixels of a PNG file, or empty when it cannot be read.
std::vector<std::uint32_t> Pixels(const fs::path& png, int& w, int& h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  std::vector<std::uint32_t> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      out.insert(out.end(), row, row + w);
    }
  }
  cairo_surface_destroy(s);
  return out;
}

class RetainedDrawing : public ::testing::TestWithParam<Play> {
 protected:
  // Plays the script in a fresh folder of its own; the screenshots land in dir/<name>.
  void Run(const std::string& name, const std::string& script, bool whole) {
    const fs::path dir = dir_ / name;
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const auto r = slots::e2e::RunShell(
        dir, std::string(whole ? "SLOTS_FULL_REDRAW=1 " : "") + "SLOTS_AD_VIDEO_SECONDS=1 '" + SLOTS_BIN +
                 "' --headless --seed 5 --locale en_US --data-dir data --scene " + GetParam().scene +
                 (*GetParam().size ? std::string(" --size ") + GetParam().size : std::string()) +
                 " --script script.txt");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  slots::testing::TempDir dir_{"retained-e2e"};
};

TEST_P(RetainedDrawing, ShowsWhatAWholeRedrawShows) {
  const std::string script = GetParam().script ? GetParam().script : kMachine;
  Run("retained", script, false);
  Run("whole", script, true);
  const int shots = Shots(script);
  ASSERT_GT(shots, 0);
  for (int i = 1; i <= shots; ++i) {
    const std::string file = "shot" + std::to_string(i) + ".png";
    SCOPED_TRACE(file);
    int w = 0, h = 0, w2 = 0, h2 = 0;
    const auto retained = Pixels(dir_ / "retained" / file, w, h);
    const auto whole = Pixels(dir_ / "whole" / file, w2, h2);
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(w, w2);
    ASSERT_EQ(h, h2);
    ASSERT_EQ(retained.size(), whole.size());
    // Exact but for anti-aliasing noise: a shape clipped to its own path inside a redrawn
    // rectangle may round an edge pixel's coverage by a step or two.
    long noise = 0, differ = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t k = 0; k < whole.size(); ++k) {
      if (retained[k] == whole[k]) continue;
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((retained[k] >> shift) & 0xff),
                  b = static_cast<int>((whole[k] >> shift) & 0xff);
        most = std::max(most, std::abs(a - b));
      }
      if (most <= 2) {
        ++noise;
      } else if (differ++ == 0) {
        firstX = static_cast<int>(k) % w;
        firstY = static_cast<int>(k) / w;
      }
    }
    EXPECT_EQ(differ, 0) << "first at " << firstX << ", " << firstY;
    EXPECT_LE(noise, static_cast<long>(whole.size() / 2000)) << "pixels off by a step or two";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, RetainedDrawing, ::testing::ValuesIn(kPlays), [](const auto& p) {
  return std::string(p.param.scene) + (*p.param.size ? "_landscape" : "");
});

}  // namespace
