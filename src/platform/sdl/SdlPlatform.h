// The window front-end: shows the canvas in a resizable SDL2 window (the canvas takes the window's
// shape, arranged in landscape when it is wider than tall; any pixel density), opens it inside
// the display's usable area at the size the player last gave it, plays sound through SDL2_mixer,
// and feeds mouse, touch, keyboard, text and the window's life (close, minimise, background) to
// the shared input layer.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Geometry.h"
#include "platform/host/GameHost.h"

union SDL_Event;

namespace slots::render {
class Canvas;
}

namespace slots::platform {

struct WindowOptions {
  std::string title = "Slots";
  int width = 450;  // initial window size in screen points, unless the settings keep the player's
  int height = 800;
  bool keepInsideDisplay = true;  // shrink and move the window into the display's usable area
  bool sound = true;              // play through SDL2_mixer unless another audio backend is already set
  long maxFrames = 0;             // stop after this many frames (0: run until the window closes)
};

class SdlAudio;

// The window front-end of a GameHost: the canvas, sound, and SDL's text input for a focused
// field. Make it, then the host over it, then Run.
class SdlWindow final : public Frontend {
 public:
  explicit SdlWindow(WindowOptions options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  engine::IRenderBackend& canvas() override;
  engine::IAudioBackend* audio() override;
  void TextInput(bool on) override;

  // Opens the window and runs the game in it until it is closed or the process is told to end
  // (SIGTERM, SIGINT), then quits the game, so it saves. 0, or 1 when no window could be made.
  int Run(GameHost& host);
  [[nodiscard]] const render::Canvas& pixels() const noexcept { return *canvas_; }

 private:
  WindowOptions options_;
  // The canvas for the window's size now (points), the screen arranged for it; true when it changed.
  bool FitCanvas(int w, int h);
  std::unique_ptr<render::Canvas> canvas_;
  std::unique_ptr<SdlAudio> audio_;
  bool video_ = false;  // the video system is up: text input can be switched
};

// The game in a window: its first scene is checked before any window opens (2 and a message on
// err for a name nobody registered); otherwise SdlWindow::Run's status.
int RunWindowed(const HostOptions& host, std::string_view scene, const WindowOptions& window,
                std::ostream& err);

// Hands one SDL event to the input layer; false when the window is to close (quit, window
// close, the app terminating): the caller then tells the layer the game quits. canvasSize maps
// finger positions (0..1 across the canvas) onto it.
bool FeedEvent(Input& input, const SDL_Event& event, engine::Vec2 canvasSize);

// The input layer's key for an SDL key code (keypad digits and Enter as the main ones), or
// Key::Unknown for keys the game has no use for.
[[nodiscard]] Key KeyFromSdl(std::int32_t sdlKeycode) noexcept;

// A window's place on the screen, in screen points.
struct WindowBox {
  int x = 0, y = 0, w = 0, h = 0;
};
// Where a window of w x h opens in the display's usable area (the screen less its panels): its
// shape kept, shrunk until it and its frame (`top` points of title bar, `side` on each other
// edge) fit, and centred there.
[[nodiscard]] WindowBox PlaceWindow(int w, int h, WindowBox usable, int top, int side) noexcept;

// Whether a window can be opened at all (a video driver and a display).
[[nodiscard]] bool DisplayAvailable();

}  // namespace slots::platform
