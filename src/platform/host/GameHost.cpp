#include "platform/host/GameHost.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "a11y/Announcer.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "navigation/ScreenShot.h"
#include "scenes/Keys.h"
#include "scenes/Scenes.h"
#include "settings/Settings.h"
#include "storage/WriteQueue.h"

namespace slots::platform {
namespace {

// Names, sizes and times of the files in the data folder: changes when anything was written.
// Looked at after every frame, so the folder is named by the caller rather than made again.
std::string DataState(const std::string& dir) {
  std::ostringstream out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0) continue;
    out << e.path().filename().string() << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.'
        << st.st_mtim.tv_nsec << '\n';
  }
  return out.str();
}

// The process's services, before anything of the game runs.
void StartServices(const HostOptions& o) {
  engine::Debug::SetEcho(o.echo);
  engine::Debug::ShowWarnings(true);  // a warning reaches the terminal even without the echo
  if (!o.dataDir.empty()) engine::Application::SetDataDir(o.dataDir);
  if (std::string why;
      o.logFile && !engine::Debug::SetLogFile(engine::Application::persistentDataPath() + "/slots.log", why))
    engine::Debug::Warn(why);
  PlayerSettings::Load();  // the sound switch, reduced motion and the reminder, beside the save
  if (o.seed)
    engine::Random::InitState(*o.seed);
  else
    engine::Random::InitStateFromEntropy();
  if (!o.locale.empty()) engine::Culture::SetCurrent(o.locale);
}

// The frontend's audio as the listener's backend for the host's life, the one before put back.
class AudioScope {
 public:
  explicit AudioScope(engine::IAudioBackend* audio)
      : audio_(audio), previous_(engine::AudioListener::backend()) {
    if (audio_) engine::AudioListener::SetBackend(audio_);
  }
  ~AudioScope() {
    if (audio_ && engine::AudioListener::backend() == audio_) engine::AudioListener::SetBackend(previous_);
  }
  AudioScope(const AudioScope&) = delete;
  AudioScope& operator=(const AudioScope&) = delete;

 private:
  engine::IAudioBackend* audio_;
  engine::IAudioBackend* previous_;
};

}  // namespace

struct GameHost::State {
  State(Frontend& f, HostOptions o) : frontend(f), options(std::move(o)) {}

  Frontend& frontend;
  HostOptions options;
  Frontend::Needs needs;
  std::optional<AudioScope> audio;
  engine::Runtime runtime;
  std::optional<Input> input;
  std::vector<std::string> exported;    // spin logs written during the frame, to hand over
  std::vector<SpokenControl> controls;  // the controls last handed to the front-end
  std::string dataDir;                  // the data folder, once made
  std::string dataState;                // what the data folder held when last looked at
  std::uint64_t readable = 0;           // the readable panel's version last handed over
  bool quit = false;
  bool hidden = false;  // went to the background: the time until the next frame is not played
};

GameHost::GameHost(Frontend& frontend, HostOptions options)
    : s_(std::make_unique<State>(frontend, std::move(options))) {
  State& s = *s_;
  s.needs = frontend.needs();
  if (!s.options.writesOnFrame) {
    // The durable writes leave the frame; a finished one wakes a resting frame loop to tell it.
    storage::Writes().SetOnFinished([&runtime = s.runtime] { runtime.RequestFrame(); });
    storage::Writes().Start();
  }
  StartServices(s.options);
  if (s.needs.storage) s.dataDir = engine::Application::dataPath();
  s.runtime.SetBackend(&frontend.canvas());
  // SLOTS_FULL_REDRAW=1 draws every frame whole: the check that retained drawing looks the same.
  if (const char* full = std::getenv("SLOTS_FULL_REDRAW"); full && *full && std::string_view(full) != "0")
    s.runtime.retained = false;
  if (s.options.scenes) {
    s.options.scenes(s.runtime);
  } else {
    ScenesOptions scenes{s.options.machinesDir};
    scenes.logExported = [&s](const std::string& path) { s.exported.push_back(path); };
    scenes.logDownloaded = s.needs.downloads;
    RegisterScenes(s.runtime, scenes);
  }
  InputHooks hooks;
  hooks.screenshot = s.options.screenshot ? s.options.screenshot : [] { (void)ScreenShot::Screenshot(); };
  hooks.textInput = [&frontend](bool on) { frontend.TextInput(on); };
  hooks.sendsText = s.needs.sendsText;
  hooks.keyTarget = KeyTarget;  // the scenes' own keys
  s.input.emplace(s.runtime, std::move(hooks));
}

GameHost::~GameHost() {
  Quit();
  s_->runtime.SetBackend(nullptr);
  storage::Writes().SetOnFinished({});  // the runtime goes with the host
  if (!storage::Writes().Stop(kDrainSeconds))
    engine::Debug::Warn("GameHost: the last writes did not finish in time");
}

bool GameHost::Start(std::string_view scene) {
  if (!s_->runtime.HasScene(scene)) return false;
  // The sound is asked for only now, so a refused start opens no device; the first scene's
  // music starts through it.
  if (!s_->audio) s_->audio.emplace(s_->frontend.audio());
  const bool loaded = s_->runtime.LoadScene(scene);
  if (s_->needs.storage) s_->dataState = DataState(s_->dataDir);
  return loaded;
}

void GameHost::Frame(float seconds) {
  storage::Writes().Deliver();
  // After a rest the time is a pause the runtime asked for (or one that ended with input): it
  // is stepped whole, so timed waits end on time. Otherwise, and after the background, a long
  // frame is a stall and is cut short.
  const bool pause = s_->runtime.resting() && !std::exchange(s_->hidden, false);
  s_->runtime.Step(pause ? std::max(seconds, 0.0f) : std::clamp(seconds, 0.0f, kMaxFrameSeconds));
  s_->input->AfterFrame();
  if (s_->options.settleWrites) DrainWrites();
  AfterFrame();
}

void GameHost::DrainWrites() {
  if (!storage::Writes().Drain(kDrainSeconds))
    engine::Debug::Warn("GameHost: the writes queued did not finish in time");
}

void GameHost::AfterFrame() {
  State& s = *s_;
  Frontend& f = s.frontend;
  if (s.needs.textField) {
    // The scene's one input field, wherever it is named; none while a layer covers it (a page
    // whose own field took a tap there would open the phone's keyboard over the layer).
    TextFieldView view;
    if (const engine::Scene* scene = s.runtime.ActiveScene())
      for (const auto& o : scene->objects()) {
        const auto* field = o->GetComponent<engine::InputField>();
        if (!field || !o->activeInHierarchy() || s.runtime.Blocked(*o)) continue;
        view = {true, o->rect, field->text()};
        break;
      }
    f.PlaceTextField(view);
  }
  if (s.needs.narration) {
    for (const std::string& text : a11y::Announcer::Take()) f.Say(text);
    std::vector<SpokenControl> controls;
    if (const engine::Scene* scene = s.runtime.ActiveScene())
      for (const std::string& name : s.input->FocusOrder())
        if (const engine::GameObject* o = scene->Find(name)) controls.push_back({name, a11y::SpokenName(*o)});
    const auto same = [](const SpokenControl& a, const SpokenControl& b) {
      return a.name == b.name && a.spoken == b.spoken;
    };
    if (!std::equal(controls.begin(), controls.end(), s.controls.begin(), s.controls.end(), same)) {
      s.controls = std::move(controls);
      f.Controls(s.controls);
    }
    if (const std::uint64_t v = a11y::ReadablePanel::Version(); v != s.readable) {
      s.readable = v;
      const auto& panel = a11y::ReadablePanel::Current();
      f.Readable(panel ? panel->title : std::string(), panel ? panel->lines : std::vector<std::string>{});
    }
  }
  for (const std::string& path : std::exchange(s.exported, {})) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f.Download(std::filesystem::path(path).filename().string(), "text/csv", bytes);
  }
  CheckStorage();
}

void GameHost::CheckStorage() {
  if (!s_->needs.storage) return;
  if (std::string state = DataState(s_->dataDir); state != s_->dataState) {
    s_->dataState = std::move(state);
    s_->frontend.StorageChanged();
  }
}

void GameHost::OnLifecycle(Lifecycle event) {
  if (event == Lifecycle::Quit) {
    Quit();
    return;
  }
  if (event == Lifecycle::Background) s_->hidden = true;
  s_->input->OnLifecycle(event);
  DrainWrites();  // what was queued is on disk before the window may go away
  CheckStorage();
}

void GameHost::Quit() {
  if (std::exchange(s_->quit, true)) return;
  s_->input->OnLifecycle(Lifecycle::Quit);
  DrainWrites();
  CheckStorage();
}

Input& GameHost::input() noexcept { return *s_->input; }
engine::Runtime& GameHost::runtime() noexcept { return s_->runtime; }

std::string UnknownSceneMessage(std::string_view scene) {
  return "unknown scene \"" + std::string(scene) + "\" (" + SceneNames() + ")";
}

}  // namespace slots::platform
