#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "platform/Termination.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlAudio.h"
#include "render/Canvas.h"
#include "scenes/Layout.h"
#include "settings/Settings.h"

namespace slots::platform {
namespace {

constexpr double kFramePeriod = 1.0 / 60;  // between frames while the game moves
constexpr double kLongestWait = 0.25;      // of one sleep, so the loop sees a SIGTERM

void LogSdl(const std::string& what) { engine::Debug::Warn(what + ": " + SDL_GetError()); }

// The SDL objects of one window, released in reverse order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

}  // namespace

Key KeyFromSdl(std::int32_t k) noexcept {
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (k - SDLK_KP_1));
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_KP_0:
      return Key::Digit0;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    default:
      return Key::Unknown;
  }
}

bool FeedEvent(Input& input, const SDL_Event& e, engine::Vec2 canvasSize) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) input.OnLifecycle(Lifecycle::Background);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) input.OnLifecycle(Lifecycle::Foreground);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      input.OnLifecycle(Lifecycle::Background);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      input.OnLifecycle(Lifecycle::Foreground);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events; SDL's mouse copies of them are skipped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // With a logical size set, SDL reports mouse positions in canvas units already.
      const engine::Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.OnPointerDown(kMouse, p);
      else
        input.OnPointerUp(kMouse, p);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input.OnPointerMove(kMouse, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL's renderer already maps touch positions onto the logical canvas (0 to 1 across it,
      // letterbox bars outside that range).
      const engine::Vec2 p{e.tfinger.x * canvasSize.x, e.tfinger.y * canvasSize.y};
      const auto id = static_cast<PointerId>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        input.OnPointerDown(id, p);
      else if (e.type == SDL_FINGERUP)
        input.OnPointerUp(id, p);
      else
        input.OnPointerMove(id, p);
      break;
    }
    case SDL_TEXTINPUT:
      input.OnText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Uint16 mod = e.key.keysym.mod;
      KeyEvent k;
      k.key = KeyFromSdl(e.key.keysym.sym);
      k.mods = {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
      k.down = e.type == SDL_KEYDOWN;
      k.repeat = e.key.repeat != 0;
      if (k.key != Key::Unknown) (void)input.OnKey(k);
      break;
    }
    default:
      break;
  }
  return true;
}

WindowBox PlaceWindow(int w, int h, WindowBox usable, int top, int side) noexcept {
  w = std::max(1, w);
  h = std::max(1, h);
  top = std::max(0, top);
  side = std::max(0, side);
  const int availW = std::max(1, usable.w - 2 * side), availH = std::max(1, usable.h - top - side);
  const double k = std::min({1.0, static_cast<double>(availW) / w, static_cast<double>(availH) / h});
  WindowBox b;
  b.w = std::max(1, static_cast<int>(w * k));
  b.h = std::max(1, static_cast<int>(h * k));
  b.x = usable.x + side + (availW - b.w) / 2;
  b.y = usable.y + top + (availH - b.h) / 2;
  return b;
}

bool DisplayAvailable() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the front-end's own handlers quit the game
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

SdlWindow::SdlWindow(WindowOptions options)
    : options_(std::move(options)), canvas_(std::make_unique<render::Canvas>()) {
  // SIGTERM and SIGINT end the loop between frames, like a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlWindow::~SdlWindow() = default;

bool SdlWindow::FitCanvas(int w, int h) {
  const layout::Screen screen = layout::ScreenFor(static_cast<float>(w), static_cast<float>(h));
  layout::SetScreen(screen);
  const int cw = static_cast<int>(screen.w), ch = static_cast<int>(screen.h);
  if (canvas_ && canvas_->width() == cw && canvas_->height() == ch) return false;
  canvas_ = std::make_unique<render::Canvas>(cw, ch);
  return true;
}

engine::IRenderBackend& SdlWindow::canvas() { return *canvas_; }
engine::IAudioBackend* SdlWindow::audio() {
  if (!audio_ && options_.sound && !engine::AudioListener::backend()) {
    audio_ = std::make_unique<SdlAudio>();
    if (!audio_->open()) audio_.reset();
  }
  return audio_.get();
}

void SdlWindow::TextInput(bool on) {
  if (!video_) return;
  if (on)
    SDL_StartTextInput();  // the on-screen keyboard where the platform has one
  else
    SDL_StopTextInput();
}

int SdlWindow::Run(GameHost& host) {
  const TerminationGuard termination;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogSdl("cannot start the video system");
    return 1;
  }
  int status = 0;
  {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling of the canvas
    Window w;
    // The size the player last gave the window, else the default; inside the display's usable
    // area (the screen less its panels), title bar included.
    const Settings& kept = PlayerSettings::Current();
    const bool keptSize = kept.windowWidth > 0 && kept.windowHeight > 0;
    WindowBox placed{0, 0, std::max(1, keptSize ? kept.windowWidth : options_.width),
                     std::max(1, keptSize ? kept.windowHeight : options_.height)};
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable;
    if (options_.keepInsideDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // The frame is not known before the window exists: a usual title bar and border.
      placed = PlaceWindow(placed.w, placed.h, {usable.x, usable.y, usable.w, usable.h}, 32, 4);
      x = placed.x;
      y = placed.y;
    }
    w.window = SDL_CreateWindow(options_.title.c_str(), x, y, placed.w, placed.h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window) {
      w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    }
    // The canvas takes the window's shape; made again, with its texture, when the window is resized.
    const auto fit = [&]() -> bool {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w.window, &ww, &wh);
      const bool changed = FitCanvas(ww, wh);
      if (changed || !w.texture) {
        host.runtime().SetBackend(canvas_.get());
        if (w.texture) SDL_DestroyTexture(w.texture);
        SDL_RenderSetLogicalSize(w.renderer, canvas_->width(), canvas_->height());
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      canvas_->width(), canvas_->height());
        if (w.texture) SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
      }
      return changed;
    };
    if (w.renderer) (void)fit();
    if (!w.texture) {
      LogSdl("cannot open the game window");
      status = 1;
    } else {
      SDL_StopTextInput();  // desktop SDL starts with text input on; a tapped field turns it on
      video_ = true;
      Input& input = host.input();
      engine::Runtime& rt = host.runtime();
      engine::Vec2 size{static_cast<float>(canvas_->width()), static_cast<float>(canvas_->height())};
      bool resized = false;
      const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
      const auto seconds = [freq](std::uint64_t from, std::uint64_t to) {
        return static_cast<double>(to - from) / freq;
      };
      // A frame of the game wanted from another thread (a service's event) wakes the wait.
      const Uint32 wake = SDL_RegisterEvents(1);
      if (wake != static_cast<Uint32>(-1))
        rt.SetWaker([wake] {
          SDL_Event ev{};
          ev.type = wake;
          (void)SDL_PushEvent(&ev);
        });
      std::uint64_t last = SDL_GetPerformanceCounter();  // when the last frame began
      // A held button is timed on the real clock, whatever the frames do meanwhile.
      host.runtime().clock = [freq, start = last] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
      };
      bool running = true, present = true;
      long frames = 0, presented = 0;
      auto handle = [&](const SDL_Event& ev) {
        running = FeedEvent(input, ev, size) && running;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized = true;
        // The window was shown, resized or lost its texture: present the frame again.
        if (ev.type == SDL_WINDOWEVENT || ev.type == SDL_RENDER_TARGETS_RESET ||
            ev.type == SDL_RENDER_DEVICE_RESET)
          present = true;
      };
      while (running && (options_.maxFrames <= 0 || frames < options_.maxFrames)) {
        // Sleep until an event, the game's next timed wait, or the next frame period while the
        // game moves; a wait is cut into short ones so a SIGTERM is seen.
        const double wanted = rt.NextFrameIn();
        const double due = wanted == 0 ? kFramePeriod : wanted;
        for (;;) {
          const double left = due - seconds(last, SDL_GetPerformanceCounter());
          if (left <= 0 || TerminationRequested()) break;
          SDL_Event e;
          const int ms = static_cast<int>(std::ceil(std::min(left, kLongestWait) * 1000.0));
          if (SDL_WaitEventTimeout(&e, std::max(ms, 1))) {
            handle(e);
            break;
          }
        }
        SDL_Event e;
        while (running && SDL_PollEvent(&e)) handle(e);
        if (!running || TerminationRequested()) break;
        // A new canvas of the window's shape: the runtime draws it whole (SetBackend).
        if (std::exchange(resized, false) && fit())
          size = {static_cast<float>(canvas_->width()), static_cast<float>(canvas_->height())};
        if (!w.texture) break;
        if (engine::Screen::sleepTimeout == engine::Screen::NeverSleep)
          SDL_DisableScreenSaver();
        else
          SDL_EnableScreenSaver();

        const std::uint64_t now = SDL_GetPerformanceCounter();
        const std::uint64_t then = std::exchange(last, now);
        const long drawnBefore = rt.framesDrawn();
        host.Frame(static_cast<float>(seconds(then, now)));  // draws into the canvas what changed
        ++frames;
        if (rt.framesDrawn() != drawnBefore) {
          render::Canvas& canvas = *canvas_;
          const engine::Damage& damage = rt.lastDamage();
          if (damage.all()) {
            SDL_UpdateTexture(w.texture, nullptr, canvas.data(), canvas.stride());
          } else {
            for (const engine::Rect& r : damage.rects()) {
              // Only the changed rectangles go to the texture, clipped to the canvas.
              const int x0 = std::clamp(static_cast<int>(r.x), 0, canvas.width());
              const int y0 = std::clamp(static_cast<int>(r.y), 0, canvas.height());
              const int x1 = std::clamp(static_cast<int>(r.x + r.w), 0, canvas.width());
              const int y1 = std::clamp(static_cast<int>(r.y + r.h), 0, canvas.height());
              if (x1 <= x0 || y1 <= y0) continue;
              const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
              SDL_UpdateTexture(w.texture, &part,
                                canvas.data() + static_cast<std::ptrdiff_t>(y0) * canvas.stride() + x0 * 4,
                                canvas.stride());
            }
          }
          present = true;
        }
        if (present) {
          SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
          SDL_RenderClear(w.renderer);
          SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
          SDL_RenderPresent(w.renderer);
          present = false;
          ++presented;
        }
      }
      rt.SetWaker({});
      engine::Debug::Log("window: " + std::to_string(frames) + " frames stepped, " +
                         std::to_string(presented) + " presented");
      // A size the player gave the window is kept for the next start.
      int fw = 0, fh = 0;
      SDL_GetWindowSize(w.window, &fw, &fh);
      const Uint32 flags = SDL_GetWindowFlags(w.window);
      const bool normal =
          (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) == 0;
      if (normal && (fw != placed.w || fh != placed.h) && fw >= kMinWindowSide && fh >= kMinWindowSide) {
        Settings s = PlayerSettings::Current();
        s.windowWidth = fw;
        s.windowHeight = fh;
        (void)PlayerSettings::Apply(s);
      }
      host.Quit();
      video_ = false;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return status;
}

int RunWindowed(const HostOptions& hostOptions, std::string_view scene, const WindowOptions& window,
                std::ostream& err) {
  SdlWindow frontend(window);
  GameHost host(frontend, hostOptions);
  if (!host.Start(scene)) {
    err << UnknownSceneMessage(scene) << "\n";
    return 2;
  }
  return frontend.Run(host);
}

}  // namespace slots::platform
