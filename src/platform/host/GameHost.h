// The game, built once for every front-end. GameHost sets up the process's services (the data
// folder, the player's settings, the random numbers, the culture), the runtime with its scenes
// and the shared input layer, and runs the frame. A front-end (the SDL2 window, the headless
// script runner, the browser page) is a thin adapter: it implements Frontend for where pixels,
// sound, files and the text keyboard go, and feeds events to input() and time to Frame().
//
//   MyFrontend fe;                   // owns the canvas and the audio output
//   GameHost host(fe, options);      // services, runtime, scenes, input
//   if (!host.Start(scene)) ...      // the first scene; false for a name nobody registered
//   per event:  host.input().OnPointerDown(...) / OnKey / OnText ...; host.OnLifecycle(...)
//   per frame:  host.Frame(seconds)
//   at the end: host.Quit()          // the game saves; the destructor does it when forgotten
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "platform/input/Input.h"

namespace engine {
class IAudioBackend;
class IRenderBackend;
class Runtime;
}  // namespace engine

namespace slots::platform {

// The scene's text field (the bet), for a front-end that lays a text box of its own over it.
struct TextFieldView {
  bool shown = false;  // false: the scene shows no field
  engine::Rect rect;   // canvas units
  std::string text;
};

// A control the keyboard reaches now, for a front-end that mirrors them for a screen reader.
struct SpokenControl {
  std::string name;    // the control's object name (what the front-end presses it by)
  std::string spoken;  // its accessible name
};

// What a front-end provides. Only the canvas is required; the rest defaults to nothing.
class Frontend {
 public:
  // What the host hands over after each frame; a front-end asks only for what it shows.
  struct Needs {
    bool textField = false;  // PlaceTextField every frame
    bool narration = false;  // Say and Controls
    bool storage = false;    // StorageChanged after a frame or life event that wrote files
    bool downloads = false;  // Download hands files to the player: notices name them as received
    // The front-end sends typed text (Input::OnText) while a field is focused; one that does
    // not (a script) has the digit keys typed into the field by the input layer.
    bool sendsText = true;
  };

  virtual ~Frontend() = default;
  [[nodiscard]] virtual engine::IRenderBackend& canvas() = 0;
  // Where sound goes from the first scene on, while the host lives; null: the listener keeps
  // what it has. Asked once, when the game starts.
  [[nodiscard]] virtual engine::IAudioBackend* audio() { return nullptr; }
  [[nodiscard]] virtual Needs needs() const { return {}; }

  // A text field gained (true) or lost (false) the focus: show or hide the text keyboard.
  virtual void TextInput(bool /*on*/) {}
  virtual void PlaceTextField(const TextFieldView& /*field*/) {}
  // A file the player asked for (the exported spin log), to hand over as a download.
  virtual void Download(const std::string& /*file*/, const std::string& /*mimeType*/,
                        const std::string& /*bytes*/) {}
  // A sentence for the screen reader's polite live region.
  virtual void Say(const std::string& /*text*/) {}
  // The controls the keyboard reaches changed.
  virtual void Controls(const std::vector<SpokenControl>& /*controls*/) {}
  // The panel a screen reader reads through (the pay table, the history) opened, changed or
  // closed (an empty title and no lines).
  virtual void Readable(const std::string& /*title*/, const std::vector<std::string>& /*lines*/) {}
  // A file in the data folder was written: keep it where the folder is not a disk of its own.
  virtual void StorageChanged() {}
};

struct HostOptions {
  std::string dataDir;                // folder of the save file and the spin log; "" the default
  std::optional<std::uint64_t> seed;  // none: spins of its own each run
  std::string locale;                 // culture of the numbers on screen; "" the system's
  std::string machinesDir;            // the machine files of the game's scenes
  bool echo = true;                   // every debug line on stderr (the browser's console, --verbose)
  bool logFile = false;               // every debug line to slots.log in the data folder
  // The scenes the runtime knows; unset: the game's six. A test gives its own.
  std::function<void(engine::Runtime&)> scenes;
  // F12; unset: a screenshot into the data folder.
  std::function<void()> screenshot;
  // Each frame ends once the writes it handed over are on disk, so a run repeats exactly (the
  // headless runner); otherwise the frame never waits on them.
  bool settleWrites = false;
  // The writes run on the frame itself, without the writer's thread (to compare the two).
  bool writesOnFrame = false;
};

class GameHost {
 public:
  // Longest frame the game steps at once: after a stall the game slows down instead of jumping.
  static constexpr float kMaxFrameSeconds = 0.1f;

  GameHost(Frontend& frontend, HostOptions options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Loads the first scene; false when no scene has that name.
  [[nodiscard]] bool Start(std::string_view scene);
  // How long the end of the game, or its window going to the background, waits for the writes
  // handed over before it; a disk that takes longer is not waited for.
  static constexpr std::chrono::seconds kDrainSeconds{5};

  // One frame of `seconds`, then what the front-end needs. A frame that ends a rest of the
  // runtime (nothing wanted a frame) takes the whole pause; any other is clamped to
  // 0..kMaxFrameSeconds, as is the first after the background.
  // What the writer finished since the last frame is told to the game first.
  void Frame(float seconds);
  // The front-end's window or page was hidden or shown again; Quit ends the game as Quit().
  // Either waits for the writes queued (kDrainSeconds at most).
  void OnLifecycle(Lifecycle event);
  // The game ends: it saves and waits for its writes (kDrainSeconds at most). Once; later calls
  // do nothing.
  void Quit();

  [[nodiscard]] Input& input() noexcept;
  [[nodiscard]] engine::Runtime& runtime() noexcept;

 private:
  struct State;
  void AfterFrame();
  void CheckStorage();
  static void DrainWrites();
  std::unique_ptr<State> s_;
};

// The message for a first scene nobody registered.
[[nodiscard]] std::string UnknownSceneMessage(std::string_view scene);

}  // namespace slots::platform
