// The window front-end: shows the canvas in a resizable SDL2 window (letterboxed to any size and
// pixel density) and turns mouse, touch and keyboard into the runtime's pointer and text input.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Runtime;
}
namespace slots::render {
class Canvas;
}

namespace slots::app {

struct WindowOptions {
  std::string title = "Slots";
  int width = 450;  // initial window size in screen points
  int height = 800;
  bool sound = true;  // open SDL2_mixer and make it the listener's backend while the window runs
  std::function<void()> onScreenshot;  // F12
  long maxFrames = 0;                  // stop after this many frames (0: run until the window closes)
};

// Runs the game in a window until it is closed; returns the exit status (0, or 1 when no window
// could be made). Makes the canvas the runtime's render backend.
//   Space down/up: press and release "Spin" (tap spins, hold auto-spins); digits and Backspace:
//   edit "Bet"; Escape: tap "Back"; M: tap "Sound"; F12: onScreenshot.
int RunWindowed(engine::Runtime& rt, render::Canvas& canvas, const WindowOptions& opt);

// Whether a window can be opened at all (a video driver and a display).
[[nodiscard]] bool DisplayAvailable();

}  // namespace slots::app
