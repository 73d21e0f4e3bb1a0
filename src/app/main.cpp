// slots: the game. Opens the window, or runs headless from a script of timed input.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "engine/Application.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

constexpr const char* kNoDisplay =
    "no display found: run `slots --headless --script FILE`, or start it under Xvfb "
    "(xvfb-run slots)\n";

// SDL falls back to an offscreen driver when there is no display; without X11, Wayland or a
// driver the user chose, a window would open nowhere.
bool DisplayNamed() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
}

// Why the folder cannot hold the game's files, or "" when it exists or was just made.
std::string UsableFolder(const std::string& dir) {
  std::error_code ec = engine::Application::MakeFolders(dir);
  if (ec) return ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return ec ? ec.message() : "it is not a folder";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"slots: a five-reel, 25-line slot machine game"};
  bool headless = false;
  std::string dataDir, locale, script;
  std::string scene = "Start";
  std::uint64_t seed = 0;
  long benchFrames = 0;
  std::string size;
  double benchSeconds = 0;
  bool benchWritesOnFrame = false;
  bool verbose = false;
  app.add_flag("--headless", headless, "run without a window, driven by --script");
  app.add_flag("--verbose", verbose, "print the debug log on the terminal too (it is kept in slots.log)");
  app.add_option("--data-dir", dataDir, "folder of the save file and the spin log");
  auto* seedOpt = app.add_option("--seed", seed, "seed of the random numbers (default: a new one each run)");
  app.add_option("--locale", locale, "culture of the numbers on screen, e.g. de_DE");
  app.add_option("--scene", scene,
                 "first scene: Start, GameSelect, About or a machine of machines/ (e.g. Evening)");
  app.add_option("--script", script, "headless: the script of timed commands");
  app.add_option("--bench-frames", benchFrames, "headless: frames to time while auto-spin runs")
      ->check(CLI::PositiveNumber);
  app.add_option("--size", size, "headless: the screen in pixels, WIDTHxHEIGHT (wider than tall: landscape)")
      ->check([](const std::string& v) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // Sides up to 16384 and neither over four times the other: the canvas covers the screen
        // with 720 units on its short side, so a thinner screen would need gigabytes.
        return std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') &&
                       w > 0 && h > 0 && w <= 16384 && h <= 16384 && w <= 4 * h && h <= 4 * w
                   ? std::string()
                   : "the size is WIDTHxHEIGHT in pixels, each 1 to 16384 and neither more than four times "
                     "the other (e.g. 844x390)";
      });
  app.add_option("--bench-seconds", benchSeconds,
                 "headless: auto-spin this long on the real clock and tell the frames that waited on a write")
      ->check(CLI::PositiveNumber);
  app.add_flag("--bench-writes-on-frame", benchWritesOnFrame,
               "headless bench: write on the frame itself, without the writer's thread (to compare)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  if (!dataDir.empty()) {
    if (const std::string why = UsableFolder(dataDir); !why.empty()) {
      std::cerr << "--data-dir \"" << dataDir << "\": " << why << "\n";
      return 2;
    }
  }
  slots::platform::HostOptions host;
  host.dataDir = dataDir;
  if (*seedOpt) host.seed = seed;  // without --seed every run plays spins of its own
  host.locale = locale;
  host.machinesDir = SLOTS_MACHINES_DIR;
  // The debug lines go to slots.log in the data folder, and to the terminal with --verbose;
  // warnings and errors reach the terminal always.
  host.echo = verbose;
  host.logFile = true;

  if (headless) {
    if (script.empty() && benchFrames <= 0 && benchSeconds <= 0) {
      std::cerr << "--headless needs --script FILE (or --bench-frames N, --bench-seconds S)\n";
      return 2;
    }
    slots::platform::HeadlessOptions o;
    o.host = std::move(host);
    o.scene = scene;
    o.scriptFile = script;
    o.benchFrames = benchFrames;
    if (!size.empty()) {
      char x = 0;
      (void)std::sscanf(size.c_str(), "%d%c%d", &o.width, &x, &o.height);
    }
    o.benchSeconds = benchSeconds;
    o.host.writesOnFrame = benchWritesOnFrame;
    return slots::platform::RunHeadless(o, std::cout, std::cerr);
  }
  if (!DisplayNamed() || !slots::platform::DisplayAvailable()) {
    std::cerr << kNoDisplay;
    return 2;
  }
  return slots::platform::RunWindowed(host, scene, slots::platform::WindowOptions{}, std::cerr);
}
