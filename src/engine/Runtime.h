// The runtime: scenes loaded by name in single mode, the frame step, game time, input
// delivery to controls, and rendering through a backend. One runtime is current at a time;
// the static facades (Time, SceneManager) reach it.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DisplayList.h"
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Object.h"

namespace engine {

class IRenderBackend;

enum class LoadSceneMode { Single, Additive };
[[nodiscard]] const char* ToString(LoadSceneMode mode) noexcept;

// Builds a scene's objects and components and sets their scene values. No lifecycle call runs
// while a builder works.
using SceneBuilder = std::function<void(Scene&)>;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  [[nodiscard]] static Runtime* Current() noexcept;

  void RegisterScene(std::string name, SceneBuilder builder);
  [[nodiscard]] bool HasScene(std::string_view name) const;
  // Replaces the current scene at once when called between frames (start-up, tests); inside a
  // frame the load waits until the frame has ended. False for a name that is not registered.
  bool LoadScene(std::string_view name);
  // The load game code asks for: it always waits for the end of the running frame (or the
  // start of the next one), so the component asking is never destroyed under its own call.
  bool RequestLoad(std::string_view name);
  [[nodiscard]] Scene* ActiveScene() const noexcept { return scene_.get(); }
  // Scenes loaded so far: tells a scene loaded again from the one before it (its address may
  // be the same).
  [[nodiscard]] long sceneLoads() const noexcept { return sceneLoads_; }
  // Frames stepped since the active scene was loaded: after the first, every component has
  // started and updated once, so what it shows is the scene's own.
  [[nodiscard]] long sceneFrames() const noexcept { return scene_ ? frames_ - loadedAtFrame_ : 0; }
  // Notified after the objects of a newly loaded scene are awake and enabled, before any Start.
  Event<const Scene&, LoadSceneMode> sceneLoaded;
  // Raised once per frame, after input and before any Start or Update, whatever the scene:
  // process-wide services (the rewarded-video service) run their frame on it.
  Event<> frameStarted;

  // One frame of dt seconds of unscaled time: input → Start/Update → routines → render →
  // pending scene load. After a rest (below) dt is the pause: game time and the timed waits
  // take it whole, but it does not enter the smoothed frame time.
  void Step(float dt);

  // Seconds of game time until the runtime needs a frame though no input comes: 0 while
  // anything moves (input or a load waiting, a component not started yet, a component or a
  // clock that animates), else the shortest timed wait (a routine's, a component's own), or
  // kNoFrame when the scene is still. A front-end sleeps that long, or until an event.
  [[nodiscard]] double NextFrameIn() const;
  // Whether the last frame left nothing wanting the next one: the coming frame ends a pause.
  [[nodiscard]] bool resting() const noexcept { return resting_; }
  // A process-wide clock outside the scene (a service) that may want frames: it answers as a
  // component's NextFrameIn. Returns a token for RemoveClock.
  int AddClock(std::function<double()> nextFrameIn);
  void RemoveClock(int token);
  // Something outside the frame changed what the game shows or does (input handled by the
  // front-end, a service's event): the next frame is wanted. Safe from any thread; the waker,
  // when set, is called too (from that thread), so a sleeping front-end wakes.
  void RequestFrame() noexcept;
  void SetWaker(std::function<void()> waker) { waker_ = std::move(waker); }

  // Drawing: each frame's draw calls are recorded and compared with the last frame's, and only
  // the canvas rectangles where they differ are redrawn (all of it on a backend that keeps no
  // pixels); a frame where nothing differs draws nothing. retained = false draws every frame
  // whole, as a check that retained drawing shows the same.
  bool retained = true;
  // The next frame redraws the whole canvas (the backend lost its pixels).
  void Invalidate() noexcept {
    invalidated_ = true;
    base_.Clear();  // the backend's base layer went with its pixels
  }
  // Frames that reached the backend, since the runtime was made.
  [[nodiscard]] long framesDrawn() const noexcept { return framesDrawn_; }
  // What the last frame that reached the backend redrew.
  [[nodiscard]] const Damage& lastDamage() const noexcept { return damage_; }
  // Frames whose picture changed though they came before the frame before asked for one and
  // no input or request came: a component that moves without saying so (NextFrameIn). Tests
  // read it.
  [[nodiscard]] long unaskedChanges() const noexcept { return unasked_; }

  // Input, queued and delivered at the start of the next frame. A control beneath a blocking
  // modal layer (at delivery time) gets nothing, unless the event is sent through it (the
  // mute key).
  void QueuePointerDown(GameObject& target, bool throughModal = false);
  void QueuePointerUp(GameObject& target, bool throughModal = false);
  // The press ends without a release over the control (the pointer slid off it, the platform
  // took the gesture): the control is told the press was taken away, and no click follows.
  void QueuePointerCancel(GameObject& target);
  void QueueText(GameObject& target, std::string text);
  // Pointer at a canvas position: the topmost active control under it that a modal layer does
  // not cover.
  [[nodiscard]] GameObject* HitTest(Vec2 canvasPoint) const;
  // The object of the topmost blocking modal layer, or null when none is up.
  [[nodiscard]] GameObject* Modal() const;
  // Whether a blocking modal layer covers this object.
  [[nodiscard]] bool Blocked(const GameObject& object) const;

  // The control the keyboard works (the input layer sets it), drawn with a ring above the
  // whole frame so it shows on any background; empty for none. A scene load clears it.
  void SetFocusRing(std::string objectName) { focusRing_ = std::move(objectName); }
  [[nodiscard]] const std::string& focusRing() const noexcept { return focusRing_; }
  // The logical canvas: a ring that would leave it (a full-screen control) is drawn inside.
  Rect focusBounds{0, 0, 720, 1280};

  // The application's life as the front-end reports it (platform/input): told to every active
  // component of the scene (OnApplicationPause, OnApplicationQuit), then to the subscribers.
  // Called between frames; what a subscriber does (saving) is done before the call returns.
  void ApplicationPause(bool paused);
  void ApplicationQuit();
  Event<bool> applicationPaused;  // true: to the background; false: back
  Event<> applicationQuitting;

  void SetBackend(IRenderBackend* backend) noexcept {
    backend_ = backend;
    invalidated_ = true;
  }
  [[nodiscard]] IRenderBackend* backend() const noexcept { return backend_; }
  void Render();

  // Game time.
  float timeScale = 1.0f;
  [[nodiscard]] float deltaTime() const noexcept { return delta_; }
  [[nodiscard]] float smoothDeltaTime() const noexcept { return smooth_; }
  [[nodiscard]] double time() const noexcept { return time_; }
  [[nodiscard]] long frameCount() const noexcept { return frames_; }
  // The real clock, in seconds: the front-end's monotonic clock when it hands one in, else the
  // frame steps added up (the headless runner's fixed step, so its runs stay exact). What is
  // timed on it (a held button) is not stretched by slow frames or the smoothed delta.
  std::function<double()> clock;
  [[nodiscard]] double realtime() const;
  // When the input event being delivered happened, on realtime()'s clock (stamped as it was
  // queued); outside delivery, the start of the running frame.
  [[nodiscard]] double inputTime() const noexcept { return inputTime_; }

  // Screen captures asked for during a frame, saved by the backend after rendering.
  void RequestCapture(std::string path) { captures_.push_back(std::move(path)); }
  [[nodiscard]] std::deque<std::string> TakeCaptures() { return std::exchange(captures_, {}); }
  // Paths whose capture the backend could not write since the last call, oldest first.
  [[nodiscard]] std::vector<std::string> TakeFailedCaptures() { return std::exchange(failedCaptures_, {}); }

 private:
  struct InputEvent {
    enum Kind { Down, Up, Cancel, Text } kind;
    std::string target;
    std::string text;
    bool throughModal = false;
    double at = 0;  // realtime() when it was queued
  };
  void DoLoad(const std::string& name);
  void RenderFocusRing(IRenderBackend& backend);
  [[nodiscard]] std::size_t BaseLayer();
  void Deliver(const InputEvent& e);
  void CancelCoveredPresses();

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingLoad_;
  std::string focusRing_;
  std::deque<InputEvent> input_;
  std::vector<std::string> pressedThrough_;  // pressed through a modal layer: not taken away
  std::deque<std::string> captures_;
  std::vector<std::string> failedCaptures_;
  IRenderBackend* backend_ = nullptr;
  Runtime* previous_ = nullptr;
  bool inFrame_ = false;
  float delta_ = 0, smooth_ = 0;
  double time_ = 0;
  double steps_ = 0;  // frame steps added up, unscaled: the clock without a front-end's
  double inputTime_ = 0;
  long frames_ = 0;
  long sceneLoads_ = 0;
  long loadedAtFrame_ = 0;  // frames_ when the active scene was loaded
  // Frame wanting and retained drawing.
  bool resting_ = false;
  double wantedIn_ = 0;        // what the last frame's NextFrameIn was
  bool unaskedFrame_ = false;  // this frame began after a rest with nothing asking for it
  std::atomic<bool> requested_{false};
  std::function<void()> waker_;
  std::map<int, std::function<double()>> clocks_;
  int nextClock_ = 1;
  DisplayList shown_, drawing_;  // the last drawn frame's calls, and this frame's
  DisplayList base_;             // the calls the backend's base layer holds
  std::size_t lastChanged_ = 0;  // the first item that changed in the last drawn frame
  Damage damage_;
  bool invalidated_ = true;
  long framesDrawn_ = 0;
  long unasked_ = 0;
};

// Static facades over the current runtime, the way game code expects them.
struct Time {
  [[nodiscard]] static float deltaTime() noexcept;
  [[nodiscard]] static float smoothDeltaTime() noexcept;
  [[nodiscard]] static double time() noexcept;
  [[nodiscard]] static long frameCount() noexcept;
  // Runtime::realtime() and Runtime::inputTime() of the current runtime.
  [[nodiscard]] static double realtimeSinceStartup();
  [[nodiscard]] static double inputTime() noexcept;
};

struct SceneManager {
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Subscribes to the current runtime's scene-loaded notification; returns the token.
  static int SubscribeSceneLoaded(std::function<void(const Scene&, LoadSceneMode)> h);
  static void UnsubscribeSceneLoaded(int token);
};

// Screen sleep setting and capture.
struct Screen {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int sleepTimeout;
};
struct ScreenCapture {
  // Saves the next rendered frame as a PNG file at this path.
  static void CaptureScreenshot(const std::string& path);
};

}  // namespace engine
