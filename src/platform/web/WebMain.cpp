// The game in a browser page: the page (shell/slots.js) mounts the persistent storage, loads the
// font and the pictures, then calls slots_start and steps one frame per animation frame. Browser
// events reach the game only through the shared input layer; the page's numeric <input> stands
// in for the bet field while it has the focus. Every change in the data folder (the save file,
// the spin log) is flushed to IndexedDB right after the frame that wrote it.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "a11y/Announcer.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "navigation/ScreenShot.h"
#include "platform/input/Input.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "scenes/Keys.h"
#include "scenes/Scenes.h"
#include "settings/Settings.h"
#include "storage/FileNames.h"

EM_JS(void, slots_js_sync, (), { Slots.storage.flush(); });
EM_JS(void, slots_js_text_input, (int on), { Slots.field.focus(on != 0); });
EM_JS(void, slots_js_field, (int shown, float x, float y, float w, float h, const char* text),
      { Slots.field.place(shown != 0, x, y, w, h, UTF8ToString(text)); });
EM_JS(void, slots_js_say, (const char* text), { Slots.say(UTF8ToString(text)); });
EM_JS(void, slots_js_controls, (const char* list), { Slots.controls(UTF8ToString(list)); });
EM_JS(void, slots_js_download, (const char* file, const char* type, const char* bytes, int size),
      { Slots.download(UTF8ToString(file), UTF8ToString(type), HEAPU8.slice(bytes, bytes + size)); });

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kMachinesDir = "/machines";
constexpr float kMaxFrameTime = 0.1f;

namespace plat = slots::platform;

struct Game {
  engine::Runtime runtime;
  slots::platform::web::WebCanvas canvas;
  std::unique_ptr<slots::platform::web::WebAudio> audio;
  std::unique_ptr<plat::Input> input;
  std::string dataState;     // what the data folder held after the last flush
  std::string controls;      // the controls last handed to the page
  bool exportAsked = false;  // the Export button was clicked during the frame
};
Game* g_game = nullptr;
std::string g_reply;  // the text of the last query, valid until the next

// Names, sizes and times of the files in the data folder: changes when anything was written.
std::string DataState() {
  std::ostringstream out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(kDataDir, ec)) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0) continue;
    out << e.path().filename().string() << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.'
        << st.st_mtim.tv_nsec << '\n';
  }
  return out.str();
}

engine::GameObject* Find(const char* name) {
  if (!g_game || !name) return nullptr;
  engine::Scene* s = g_game->runtime.ActiveScene();
  return s ? s->Find(name) : nullptr;
}

// A label's text: the object's own Text or field, else the first of its children's.
const engine::Text* LabelOf(const engine::GameObject& o) {
  if (const auto* t = o.GetComponent<engine::Text>()) return t;
  for (const engine::GameObject* c : o.children())
    if (const auto* t = LabelOf(*c)) return t;
  return nullptr;
}

// The scene's input field (the bet), for the page's numeric input placed over it.
void PlaceField() {
  engine::Scene* s = g_game->runtime.ActiveScene();
  if (s) {
    for (const auto& o : s->objects()) {
      const auto* f = o->GetComponent<engine::InputField>();
      if (!f || !o->activeInHierarchy()) continue;
      slots_js_field(1, o->rect.x, o->rect.y, o->rect.w, o->rect.h, f->text().c_str());
      return;
    }
  }
  slots_js_field(0, 0, 0, 0, 0, "");
}

// Hands the spin log to the player as a download after an export wrote it.
void OfferSpinLog() {
  const std::string path = slots::files::In(engine::Application::dataPath(), slots::files::kSpinLogFile);
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  slots_js_download(std::string(slots::files::kSpinLogFile).c_str(), "text/csv", bytes.data(),
                    static_cast<int>(bytes.size()));
}

// What a screen reader is told: the announcer's texts go to the page's polite live region, and
// the controls the keyboard reaches now, with their accessible names, to the page's list of
// buttons that stand for them ("name<TAB>accessible name" lines).
void Narrate() {
  for (const std::string& text : slots::a11y::Announcer::Take()) slots_js_say(text.c_str());
  std::string list;
  for (const std::string& name : g_game->input->FocusOrder())
    if (engine::GameObject* o = Find(name.c_str())) list += name + '\t' + slots::a11y::SpokenName(*o) + '\n';
  if (list == g_game->controls) return;
  g_game->controls = list;
  slots_js_controls(list.c_str());
}

void WatchExport() {
  if (engine::GameObject* o = Find("Export"))
    if (auto* b = o->GetComponent<engine::Button>()) b->onClick.push_back([] { g_game->exportAsked = true; });
}

}  // namespace

extern "C" {

// Starts the game once the page has mounted the storage; seed < 0 takes a seed of its own, so
// every page load plays spins of its own.
EMSCRIPTEN_KEEPALIVE int slots_start(double seed, const char* scene) {
  if (g_game) return 1;
  engine::Debug::SetEcho(true);
  engine::Application::SetDataDir(kDataDir);
  if (seed >= 0)
    engine::Random::InitState(static_cast<std::uint64_t>(seed));
  else
    engine::Random::InitStateFromEntropy();
  g_game = new Game;
  g_game->audio = std::make_unique<slots::platform::web::WebAudio>();
  engine::AudioListener::SetBackend(g_game->audio.get());
  slots::PlayerSettings::Load();  // the sound switch, reduced motion and the reminder, beside the save
  g_game->runtime.SetBackend(&g_game->canvas);
  g_game->runtime.sceneLoaded.Subscribe([](const engine::Scene&, engine::LoadSceneMode) { WatchExport(); });
  slots::RegisterScenes(g_game->runtime, slots::ScenesOptions{kMachinesDir});
  plat::InputHooks hooks;
  hooks.screenshot = [] { (void)slots::ScreenShot::Screenshot(); };
  hooks.textInput = [](bool on) { slots_js_text_input(on ? 1 : 0); };
  hooks.keyTarget = slots::KeyTarget;
  g_game->input = std::make_unique<plat::Input>(g_game->runtime, std::move(hooks));
  if (!g_game->runtime.LoadScene(scene && *scene ? scene : "Start")) (void)g_game->runtime.LoadScene("Start");
  g_game->dataState = DataState();
  return 1;
}

EMSCRIPTEN_KEEPALIVE void slots_frame(double seconds) {
  if (!g_game) return;
  float dt = static_cast<float>(seconds);
  if (!(dt > 0)) dt = 1.0f / 60.0f;
  if (dt > kMaxFrameTime) dt = kMaxFrameTime;
  g_game->runtime.Step(dt);
  g_game->input->AfterFrame();
  PlaceField();
  Narrate();
  if (std::exchange(g_game->exportAsked, false)) OfferSpinLog();
  if (std::string state = DataState(); state != g_game->dataState) {
    g_game->dataState = std::move(state);
    slots_js_sync();
  }
}

// kind: 0 down, 1 move, 2 up; x, y in canvas units.
EMSCRIPTEN_KEEPALIVE void slots_pointer(int kind, double id, float x, float y) {
  if (!g_game) return;
  const auto pid = static_cast<plat::PointerId>(id);
  if (kind == 0) g_game->input->OnPointerDown(pid, {x, y});
  if (kind == 1) g_game->input->OnPointerMove(pid, {x, y});
  if (kind == 2) g_game->input->OnPointerUp(pid, {x, y});
}

// A key by its name ("Space", "7", "M", "F12"); 1 when the game used it.
EMSCRIPTEN_KEEPALIVE int slots_key(const char* name, int down, int repeat, int shift, int ctrl, int alt) {
  if (!g_game) return 0;
  const plat::Key key = plat::KeyNamed(name);
  if (key == plat::Key::Unknown) return 0;
  plat::KeyEvent e;
  e.key = key;
  e.down = down != 0;
  e.repeat = repeat != 0;
  e.mods = {shift != 0, ctrl != 0, alt != 0};
  return g_game->input->OnKey(e) ? 1 : 0;
}

// The browser's prefers-reduced-motion, at start and whenever it changes.
EMSCRIPTEN_KEEPALIVE void slots_reduced_motion(int reduce) {
  slots::PlayerSettings::SetSystemReducedMotion(reduce != 0);
}

// A press and release of the control, from the page's button that stands for it.
EMSCRIPTEN_KEEPALIVE void slots_press(const char* name) {
  if (!g_game || !name) return;
  if (g_game->input->PressObject(name)) (void)g_game->input->ReleaseObject(name);
}

// The control's accessible name, empty when the scene has no such active object.
EMSCRIPTEN_KEEPALIVE const char* slots_accessible(const char* name) {
  g_reply.clear();
  if (engine::GameObject* o = Find(name); o && o->activeInHierarchy()) g_reply = slots::a11y::SpokenName(*o);
  return g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void slots_field_text(const char* value) {
  if (g_game) g_game->input->OnFieldText(value);
}

// 0 hidden, 1 shown again, 2 leaving the page.
EMSCRIPTEN_KEEPALIVE void slots_lifecycle(int kind) {
  if (!g_game) return;
  g_game->input->OnLifecycle(kind == 0   ? plat::Lifecycle::Background
                             : kind == 1 ? plat::Lifecycle::Foreground
                                         : plat::Lifecycle::Background);
  if (std::string state = DataState(); state != g_game->dataState) {
    g_game->dataState = std::move(state);
    slots_js_sync();
  }
}

EMSCRIPTEN_KEEPALIVE const char* slots_scene() {
  engine::Scene* s = g_game ? g_game->runtime.ActiveScene() : nullptr;
  g_reply = s ? s->name() : "";
  return g_reply.c_str();
}

// The object's rectangle in canvas units into out[0..3]; 0 when the scene has no such active
// object.
EMSCRIPTEN_KEEPALIVE int slots_rect(const char* name, float* out) {
  engine::GameObject* o = Find(name);
  if (!o || !o->activeInHierarchy()) return 0;
  out[0] = o->rect.x;
  out[1] = o->rect.y;
  out[2] = o->rect.w;
  out[3] = o->rect.h;
  return 1;
}

// A number in a culture's form: "N0", "P2", "F3", "0" or "G" (the general form).
EMSCRIPTEN_KEEPALIVE const char* slots_format(const char* locale, const char* form, double v) {
  const engine::Culture c(locale);
  const std::string f = form;
  g_reply = f == "N0"   ? c.N0(v)
            : f == "P2" ? c.P2(v)
            : f == "F3" ? c.F3(v)
            : f == "0"  ? c.Int(static_cast<long long>(v))
                        : c.General(v);
  return g_reply.c_str();
}

// Game time in seconds since the start.
EMSCRIPTEN_KEEPALIVE double slots_time() { return g_game ? g_game->runtime.time() : 0.0; }

EMSCRIPTEN_KEEPALIVE const char* slots_label(const char* name) {
  g_reply.clear();
  if (engine::GameObject* o = Find(name)) {
    if (const auto* f = o->GetComponent<engine::InputField>())
      g_reply = f->text();
    else if (const engine::Text* t = LabelOf(*o))
      g_reply = t->text;
  }
  return g_reply.c_str();
}

}  // extern "C"

int main() {
  // The page calls slots_start when the storage, the font and the pictures are ready.
  EM_ASM({ Slots.main(); });
  return 0;
}
