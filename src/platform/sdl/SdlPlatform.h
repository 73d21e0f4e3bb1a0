// The window front-end: shows the canvas in a resizable SDL2 window (letterboxed to any size and
// pixel density), plays sound through SDL2_mixer, and feeds mouse, touch, keyboard, text and the
// window's life (close, minimise, background) to the shared input layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Geometry.h"

union SDL_Event;

namespace engine {
class Runtime;
}
namespace slots::render {
class Canvas;
}

namespace slots::platform {

struct WindowOptions {
  std::string title = "Slots";
  int width = 450;  // initial window size in screen points
  int height = 800;
  bool sound = true;  // open SDL2_mixer and make it the listener's backend while the window runs
  std::function<void()> onScreenshot;  // F12
  std::function<std::string(std::string_view scene, std::string_view key)>
      keyTarget;       // InputHooks::keyTarget
  long maxFrames = 0;  // stop after this many frames (0: run until the window closes)
};

class Input;
enum class Key : std::uint8_t;

// Runs the game in a window until it is closed or the process is told to end (SIGTERM, SIGINT),
// then tells the game it quits, so it saves the account. Returns the exit status (0, or 1 when
// no window could be made). Makes the canvas the runtime's render backend. The keys are the
// input layer's (platform/input/Input.h); F12 calls onScreenshot.
int RunWindowed(engine::Runtime& rt, render::Canvas& canvas, const WindowOptions& opt);

// Hands one SDL event to the input layer; false when the window is to close (quit, window
// close, the app terminating): the caller then tells the layer the game quits. canvasSize maps
// finger positions (0..1 across the canvas) onto it.
bool FeedEvent(Input& input, const SDL_Event& event, engine::Vec2 canvasSize);

// The input layer's key for an SDL key code (keypad digits and Enter as the main ones), or
// Key::Unknown for keys the game has no use for.
[[nodiscard]] Key KeyFromSdl(std::int32_t sdlKeycode) noexcept;

// Whether a window can be opened at all (a video driver and a display).
[[nodiscard]] bool DisplayAvailable();

}  // namespace slots::platform
