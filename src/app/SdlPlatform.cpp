/*
 * Runs the game in an SDL window: each turn of the loop passes input to the runtime, steps it by
 * the measured time, and shows the canvas it drew into. Input turns mouse, touch and keys into
 * queued pointer events and text edits, remembering objects by name because a scene can go away
 * between a press and its release. The canvas hash tells whether a frame changed; after enough
 * unchanged frames without events the loop sleeps between steps instead of presenting.
 */
#include "app/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/SdlAudio.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "render/Canvas.h"

namespace slots::app {
namespace {

// Longest step the game sees: after a stall of 2 seconds it moves on by 0.1, not by 2.
constexpr float kMaxFrameTime = 0.1f;
constexpr int kStillFrames = 30;  // frames without change before the loop waits for events
constexpr int kIdleWaitMs = 100;
constexpr SDL_FingerID kMouse = -1;  // pointer id of the mouse among the fingers

void LogSdl(const std::string& what) { engine::Debug::Log(what + ": " + SDL_GetError()); }

// The SDL objects of one window, released in reverse order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // A renderer frees its textures and belongs to its window, so the order matters. The null checks
  // let a half-finished set-up be released too.
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

// Turns SDL events into pointer events on scene objects and edits of input fields. It keeps
// references to the runtime and the options, so both must outlive it.
class Input {
 public:
  Input(engine::Runtime& rt, int canvasW, int canvasH, const WindowOptions& opt)
      : rt_(rt), canvasW_(canvasW), canvasH_(canvasH), opt_(opt) {}

  // Handles one event; false when the window is to close.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them are skipped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // With a logical size set, SDL reports mouse positions in canvas units already.
        if (e.type == SDL_MOUSEBUTTONDOWN)
          Down(kMouse, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        else
          Up(kMouse);
        break;
      case SDL_FINGERDOWN:
        Down(e.tfinger.fingerId, FingerToCanvas(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        Up(e.tfinger.fingerId);
        break;
      case SDL_TEXTINPUT:
        if (engine::InputField* f = Focused()) f->SetText(f->text() + e.text.text);
        break;
      case SDL_KEYDOWN:
        Key(e.key, true);
        break;
      case SDL_KEYUP:
        Key(e.key, false);
        break;
      default:
        break;
    }
    return true;
  }

  // Forgets presses and focus that belong to a scene no longer shown.
  void SceneCheck() {
    if (rt_.ActiveScene() == scene_) return;
    scene_ = rt_.ActiveScene();
    // The entries stay, with empty names, so that the later release of a held finger is matched
    // and dropped instead of reaching an object of the new scene.
    for (auto& p : pressed_) p.name.clear();
    focused_.clear();
    SDL_StopTextInput();
  }

 private:
  struct Press {
    SDL_FingerID id;
    std::string name;  // the object that got the down
  };

  // An inactive object counts as absent, so it gets no taps, keys or releases.
  engine::GameObject* Find(const std::string& name) const {
    engine::Scene* s = rt_.ActiveScene();
    if (!s) return nullptr;
    engine::GameObject* o = s->Find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }

  engine::InputField* Field(const std::string& name) const {
    engine::GameObject* o = Find(name);
    return o ? o->GetComponent<engine::InputField>() : nullptr;
  }
  engine::InputField* Focused() const { return focused_.empty() ? nullptr : Field(focused_); }

  // SDL's renderer already maps touch positions onto the logical canvas (0 to 1 across it,
  // letterbox bars outside that range).
  engine::Vec2 FingerToCanvas(float nx, float ny) const {
    // On a canvas 800 wide, 0.5 becomes 400; a touch on a letterbox bar lands outside the canvas.
    return {nx * static_cast<float>(canvasW_), ny * static_cast<float>(canvasH_)};
  }

  // Moves the focus, or takes it away when given null. The object passed in must have an
  // InputField, which FieldAt ensures.
  void Focus(engine::GameObject* field) {
    if (engine::InputField* old = Focused()) old->focused = false;
    focused_.clear();
    if (field) {
      focused_ = field->name();
      field->GetComponent<engine::InputField>()->focused = true;
      SDL_StartTextInput();  // the on-screen keyboard where the platform has one
    } else {
      SDL_StopTextInput();
    }
  }

  // The topmost active input field under a canvas point.
  engine::GameObject* FieldAt(engine::Vec2 p) const {
    engine::Scene* s = rt_.ActiveScene();
    if (!s) return nullptr;
    engine::GameObject* best = nullptr;
    for (const auto& o : s->objects()) {
      auto* f = o->GetComponent<engine::InputField>();
      if (!f || !f->enabled() || !o->activeInHierarchy() || !o->rect.Contains(p)) continue;
      // On equal sort order the later object in the scene's list wins.
      if (!best || o->sortOrder >= best->sortOrder) best = o.get();
    }
    return best;
  }

  void Down(SDL_FingerID id, engine::Vec2 p) {
    SceneCheck();
    // A tap outside every field gives null here and so ends text entry.
    Focus(FieldAt(p));
    engine::GameObject* hit = rt_.HitTest(p);
    if (!hit) return;
    rt_.QueuePointerDown(*hit);
    // Drops an older press of the same finger whose release never came, so each id has one entry
    // at most.
    Release(id);
    pressed_.push_back({id, hit->name()});
  }

  void Up(SDL_FingerID id) {
    SceneCheck();
    for (auto it = pressed_.begin(); it != pressed_.end(); ++it)
      if (it->id == id) {
        // The release goes to the object that got the down, wherever the finger is now.
        if (engine::GameObject* o = it->name.empty() ? nullptr : Find(it->name)) rt_.QueuePointerUp(*o);
        pressed_.erase(it);
        return;
      }
  }
  void Release(SDL_FingerID id) {
    std::erase_if(pressed_, [id](const Press& p) { return p.id == id; });
  }

  void Tap(const std::string& name) {
    if (engine::GameObject* o = Find(name)) {
      rt_.QueuePointerDown(*o);
      rt_.QueuePointerUp(*o);
    }
  }

  // With "50" in the field, 7 makes it "507" and Backspace makes it "50" again.
  void EditBet(SDL_Keycode key) {
    // A focused field takes typed digits as text input; these keys go to the bet otherwise.
    engine::InputField* f = Focused();
    // While text input is on, a digit also arrives as SDL_TEXTINPUT; adding it here too would
    // enter it twice.
    const bool typing = f && SDL_IsTextInputActive();
    if (!f) f = Field("Bet");
    if (!f) return;
    std::string t = f->text();
    if (key == SDLK_BACKSPACE) {
      if (!t.empty()) t.pop_back();
    } else if (!typing) {
      // SDL orders the keypad codes 1 to 9 and then 0, so keypad 4 is '1' + 3 = '4' and keypad 0
      // needs its own case.
      const bool pad = key >= SDLK_KP_1 && key <= SDLK_KP_0;
      char digit = '0';
      if (pad)
        digit = key == SDLK_KP_0 ? '0' : static_cast<char>('1' + (key - SDLK_KP_1));
      else
        digit = static_cast<char>('0' + (key - SDLK_0));
      t.push_back(digit);
    } else {
      return;
    }
    f->SetText(t);
  }

  void Key(const SDL_KeyboardEvent& k, bool down) {
    SceneCheck();
    const SDL_Keycode key = k.keysym.sym;
    // Space passes on both down and up, so holding it is like holding the button. Repeats are
    // dropped, or one hold would count as many presses.
    if (key == SDLK_SPACE) {
      if (k.repeat) return;
      if (engine::GameObject* spin = Find("Spin")) {
        if (down)
          rt_.QueuePointerDown(*spin);
        else
          rt_.QueuePointerUp(*spin);
      }
      return;
    }
    // From here on only fresh key presses count, apart from the repeats of Backspace.
    if (!down || k.repeat > 0) {
      if (!down || key != SDLK_BACKSPACE) return;  // Backspace repeats while held
    }
    if ((key >= SDLK_0 && key <= SDLK_9) || (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_BACKSPACE) {
      EditBet(key);
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
      Focus(nullptr);
    } else if (key == SDLK_ESCAPE) {
      Tap("Back");
    } else if (key == SDLK_m) {
      Tap("Sound");
    } else if (key == SDLK_F12) {
      if (opt_.onScreenshot) opt_.onScreenshot();
    }
  }

  engine::Runtime& rt_;
  int canvasW_, canvasH_;
  const WindowOptions& opt_;
  // Null at first, so the first SceneCheck takes up the scene then running.
  engine::Scene* scene_ = nullptr;
  std::vector<Press> pressed_;
  std::string focused_;
};

}  // namespace

// SDL counts the starts of a subsystem, so this probe undoes only its own.
bool DisplayAvailable() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

// Returns 1 when the video system or the window cannot be opened, 0 after a normal end. Blocks
// until the window closes or maxFrames frames have run.
int RunWindowed(engine::Runtime& rt, render::Canvas& canvas, const WindowOptions& opt) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogSdl("cannot start the video system");
    return 1;
  }
  int status = 0;
  {
    // SDL reads this hint when a texture is created, so it has to come first. The enclosing block
    // makes the window and audio objects go away before the video system is shut down.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling of the canvas
    Window w;
    w.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, opt.width), std::max(1, opt.height),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window) {
      // Presenting with vsync paces the loop; the software renderer is the fallback when no such
      // renderer can be made.
      w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (w.renderer) {
      // Scales the canvas to the window with its proportions kept, and makes SDL report mouse
      // positions in canvas units.
      SDL_RenderSetLogicalSize(w.renderer, canvas.width(), canvas.height());
      w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    canvas.width(), canvas.height());
    }
    // A failure in any earlier step leaves the texture null, so this one test covers them all.
    if (!w.texture) {
      LogSdl("cannot open the game window");
      status = 1;
    } else {
      SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
      SDL_StopTextInput();  // desktop SDL starts with text input on; a tapped field turns it on
      std::unique_ptr<SdlAudio> audio;
      engine::IAudioBackend* previousAudio = engine::AudioListener::backend();
      // A backend that is already set is left in place and no second one is opened.
      if (opt.sound && !previousAudio) {
        audio = std::make_unique<SdlAudio>();
        if (audio->open()) engine::AudioListener::SetBackend(audio.get());
      }
      rt.SetBackend(&canvas);

      Input input(rt, canvas.width(), canvas.height(), opt);
      const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
      std::uint64_t last = SDL_GetPerformanceCounter();
      std::optional<std::uint64_t> shown;  // hash of the frame in the texture
      int still = 0;
      bool running = true, redraw = true;
      for (long frame = 0; running && (opt.maxFrames <= 0 || frame < opt.maxFrames); ++frame) {
        SDL_Event e;
        bool events = false;
        // Nothing moved for a while: sleep until input arrives or the wait runs out.
        auto handle = [&](const SDL_Event& ev) {
          events = true;
          running = input.Handle(ev);
          // The window was shown, resized or lost its texture: present the frame again.
          if (ev.type == SDL_WINDOWEVENT || ev.type == SDL_RENDER_TARGETS_RESET ||
              ev.type == SDL_RENDER_DEVICE_RESET)
            redraw = true;
        };
        // A timeout still falls through to a step, so an idle game goes on, at roughly ten frames
        // a second.
        if (still >= kStillFrames && SDL_WaitEventTimeout(&e, kIdleWaitMs)) handle(e);
        while (running && SDL_PollEvent(&e)) handle(e);
        if (!running) break;
        if (engine::Screen::sleepTimeout == engine::Screen::NeverSleep)
          SDL_DisableScreenSaver();
        else
          SDL_EnableScreenSaver();

        const std::uint64_t now = SDL_GetPerformanceCounter();
        const float dt =
            std::clamp(static_cast<float>(static_cast<double>(now - last) / freq), 0.0f, kMaxFrameTime);
        last = now;
        rt.Step(dt);  // renders into the canvas
        // The step may have switched scenes; presses and focus of the old one are forgotten before
        // the next event.
        input.SceneCheck();

        const std::uint64_t hash = canvas.Hash();
        const bool changed = !shown || *shown != hash;
        // An event restarts the count even if the picture stays the same, so the loop is quick to
        // answer during input.
        still = changed || events ? 0 : still + 1;
        if (changed || redraw) {
          // The upload is skipped for an unchanged picture, unless a window or device event may
          // have cost the texture its content.
          SDL_UpdateTexture(w.texture, nullptr, canvas.data(), canvas.stride());
          shown = hash;
        }
        // Still frames are presented until the count reaches 30, since presenting is what holds
        // the loop to the display's pace; from then on the event wait does.
        if (changed || redraw || still < kStillFrames) {
          SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
          // Paints the letterbox bars, which the canvas does not cover, black.
          SDL_RenderClear(w.renderer);
          SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
          SDL_RenderPresent(w.renderer);
        }
        redraw = false;
      }
      // Detached only if still ours, so a backend set meanwhile is kept.
      if (rt.backend() == &canvas) rt.SetBackend(nullptr);
      // Must happen before the audio object is destroyed at the end of this block, or the listener
      // would point to a dead backend.
      if (audio && engine::AudioListener::backend() == audio.get())
        engine::AudioListener::SetBackend(previousAudio);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return status;
}

}  // namespace slots::app
