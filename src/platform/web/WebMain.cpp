// The game in a browser page: the page (shell/slots.js) mounts the persistent storage, loads the
// font and the pictures, then calls slots_start and steps one frame per animation frame. Browser
// events reach the game only through the shared input layer; the page's numeric <input> stands
// in for the bet field while it has the focus. Every change in the data folder (the save file,
// the spin log) is flushed to IndexedDB (shell/store.js) right after the frame that wrote it.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "a11y/Announcer.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "platform/host/GameHost.h"
#include "platform/input/Input.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "scenes/Layout.h"
#include "scenes/Scenes.h"
#include "settings/Settings.h"

EM_JS(void, slots_js_sync, (), { Slots.storage.flush(); });
EM_JS(void, slots_js_text_input, (int on), { Slots.field.focus(on != 0); });
EM_JS(void, slots_js_field, (int shown, float x, float y, float w, float h, const char* text),
      { Slots.field.place(shown != 0, x, y, w, h, UTF8ToString(text)); });
EM_JS(void, slots_js_say, (const char* text), { Slots.say(UTF8ToString(text)); });
EM_JS(void, slots_js_controls, (const char* list), { Slots.controls(UTF8ToString(list)); });
EM_JS(void, slots_js_readable, (const char* title, const char* lines),
      { Slots.readable(UTF8ToString(title), UTF8ToString(lines)); });
// The game's debug lines as the console's debug level, its warnings as warnings.
EM_JS(void, slots_js_console, (int warning, const char* text, int size), {
  const line = UTF8ToString(text, size);
  if (warning)
    console.warn(line);
  else
    console.debug(line);
});
EM_JS(void, slots_js_download, (const char* file, const char* type, const char* bytes, int size),
      { Slots.download(UTF8ToString(file), UTF8ToString(type), HEAPU8.slice(bytes, bytes + size)); });

namespace {

namespace plat = slots::platform;

constexpr const char* kDataDir = "/data";
constexpr const char* kMachinesDir = "/machines";

// The page as the host's front-end: the canvas and the sound, the numeric input over the bet,
// the screen reader's live region and control list, downloads and the IndexedDB storage.
class Page final : public plat::Frontend {
 public:
  engine::IRenderBackend& canvas() override { return canvas_; }
  engine::IAudioBackend* audio() override { return &audio_; }
  [[nodiscard]] Needs needs() const override {
    Needs n;
    n.textField = n.narration = n.storage = n.downloads = true;
    return n;
  }
  void TextInput(bool on) override { slots_js_text_input(on ? 1 : 0); }
  void PlaceTextField(const plat::TextFieldView& f) override {
    slots_js_field(f.shown ? 1 : 0, f.rect.x, f.rect.y, f.rect.w, f.rect.h, f.text.c_str());
  }
  void Download(const std::string& file, const std::string& type, const std::string& bytes) override {
    slots_js_download(file.c_str(), type.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  }
  void Say(const std::string& text) override { slots_js_say(text.c_str()); }
  // "name<TAB>accessible name" lines, one for each button of the page that stands for a control.
  void Controls(const std::vector<plat::SpokenControl>& controls) override {
    std::string list;
    for (const auto& c : controls) list += c.name + '\t' + c.spoken + '\n';
    slots_js_controls(list.c_str());
  }
  // The lines one to a line of the text.
  void Readable(const std::string& title, const std::vector<std::string>& lines) override {
    std::string text;
    for (const auto& l : lines) text += l + '\n';
    slots_js_readable(title.c_str(), text.c_str());
  }
  void StorageChanged() override { slots_js_sync(); }

 private:
  slots::platform::web::WebCanvas canvas_;
  slots::platform::web::WebAudio audio_;
};

struct Game {
  Page page;
  plat::GameHost host;
  explicit Game(plat::HostOptions o) : host(page, std::move(o)) {}
};
Game* g_game = nullptr;
bool g_standingDown = false;  // the page gave the game to another tab: no more frames
std::string g_reply;          // the text of the last query, valid until the next

void ToConsole(std::string_view line, bool warning) {
  slots_js_console(warning ? 1 : 0, line.data(), static_cast<int>(line.size()));
}

engine::GameObject* Find(const char* name) {
  if (!g_game || !name) return nullptr;
  engine::Scene* s = g_game->host.runtime().ActiveScene();
  return s ? s->Find(name) : nullptr;
}

// A label's text: the object's own Text or field, else the first of its children's.
const engine::Text* LabelOf(const engine::GameObject& o) {
  if (const auto* t = o.GetComponent<engine::Text>()) return t;
  for (const engine::GameObject* c : o.children())
    if (const auto* t = LabelOf(*c)) return t;
  return nullptr;
}

}  // namespace

extern "C" {

// Starts the game once the page has mounted the storage; seed < 0 takes a seed of its own, so
// every page load plays spins of its own.
EMSCRIPTEN_KEEPALIVE int slots_start(double seed, const char* scene) {
  if (g_game) return 1;
  engine::Debug::SetSink(&ToConsole);
  plat::HostOptions o;
  o.dataDir = kDataDir;
  if (seed >= 0) o.seed = static_cast<std::uint64_t>(seed);
  o.machinesDir = kMachinesDir;
  g_game = new Game(std::move(o));
  // A held button is timed on the page's monotonic clock, not on the frames.
  g_game->host.runtime().clock = [] { return emscripten_get_now() / 1000.0; };
  if (!g_game->host.Start(scene && *scene ? scene : "Start")) (void)g_game->host.Start("Start");
  return 1;
}

// One frame; returns the seconds until the game wants the next one though nothing happens (0:
// the next animation frame), or -1 when it wants none: the page then waits for an event; -2
// when the tab stood down: no frames and its game clock stands still.
EMSCRIPTEN_KEEPALIVE double slots_frame(double seconds) {
  if (!g_game) return -1;
  if (g_standingDown) return -2;
  const float dt = static_cast<float>(seconds);
  g_game->host.Frame(dt > 0 ? dt : 1.0f / 60.0f);  // a page that gives no time steps one frame
  const double next = g_game->host.runtime().NextFrameIn();
  return next == engine::kNoFrame ? -1.0 : next;
}

// The page changed what the game shows or does outside a frame (an event it handed over, a
// picture that arrived); lost: the canvas lost its pixels (it was resized), so the next frame
// draws it whole.
EMSCRIPTEN_KEEPALIVE void slots_wake(int lost) {
  if (!g_game) return;
  if (lost) g_game->host.runtime().Invalidate();
  g_game->host.runtime().RequestFrame();
}

// kind: 0 down, 1 move, 2 up, 3 cancel (the browser took the gesture); x, y in canvas units.
EMSCRIPTEN_KEEPALIVE void slots_pointer(int kind, double id, float x, float y) {
  if (!g_game) return;
  const auto pid = static_cast<plat::PointerId>(id);
  if (kind == 0) g_game->host.input().OnPointerDown(pid, {x, y});
  if (kind == 1) g_game->host.input().OnPointerMove(pid, {x, y});
  if (kind == 2) g_game->host.input().OnPointerUp(pid, {x, y});
  if (kind == 3) g_game->host.input().OnPointerCancel(pid);
}

// The page's bet input lost the focus by itself (the phone's keyboard closed).
EMSCRIPTEN_KEEPALIVE void slots_field_blur() {
  if (g_game) g_game->host.input().EndTyping();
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
  return g_game->host.input().OnKey(e) ? 1 : 0;
}

// The browser's prefers-reduced-motion, at start and whenever it changes.
EMSCRIPTEN_KEEPALIVE void slots_reduced_motion(int reduce) {
  slots::PlayerSettings::SetSystemReducedMotion(reduce != 0);
}

// The page's viewport in CSS pixels and its safe-area insets: the screen the scenes are arranged
// for. The canvas's size in units goes to out[0..1].
EMSCRIPTEN_KEEPALIVE void slots_screen(float w, float h, float top, float right, float bottom, float left,
                                       float* out) {
  const slots::layout::Screen s = slots::layout::ScreenFor(w, h, {top, right, bottom, left});
  slots::layout::SetScreen(s);
  out[0] = s.w;
  out[1] = s.h;
}

// A press and release of the control, from the page's button that stands for it.
EMSCRIPTEN_KEEPALIVE void slots_press(const char* name) {
  if (!g_game || !name) return;
  if (g_game->host.input().PressObject(name)) (void)g_game->host.input().ReleaseObject(name);
}

// The control's accessible name, empty when the scene has no such active object.
EMSCRIPTEN_KEEPALIVE const char* slots_accessible(const char* name) {
  g_reply.clear();
  if (engine::GameObject* o = Find(name); o && o->activeInHierarchy()) g_reply = slots::a11y::SpokenName(*o);
  return g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void slots_field_text(const char* value) {
  if (g_game) g_game->host.input().OnFieldText(value);
}

// 0 hidden, 1 shown again, 2 leaving the page.
EMSCRIPTEN_KEEPALIVE void slots_lifecycle(int kind) {
  if (!g_game || g_standingDown) return;
  g_game->host.OnLifecycle(kind == 1 ? plat::Lifecycle::Foreground : plat::Lifecycle::Background);
}

// The page gives the game to another tab: the game pauses as when hidden (what it holds is
// written, then flushed by the page) and steps no further frame.
EMSCRIPTEN_KEEPALIVE void slots_stand_down() {
  if (!g_game || g_standingDown) return;
  g_game->host.OnLifecycle(plat::Lifecycle::Background);
  g_standingDown = true;
}

// The active scene's name once it has stepped a frame (its labels are filled then); "" before.
EMSCRIPTEN_KEEPALIVE const char* slots_scene() {
  engine::Scene* s = g_game ? g_game->host.runtime().ActiveScene() : nullptr;
  g_reply = s && g_game->host.runtime().sceneFrames() > 0 ? s->name() : "";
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

// 1 when no spin is under way: a moment the page may be reloaded without cutting a spin short.
EMSCRIPTEN_KEEPALIVE int slots_at_rest() {
  const engine::Scene* s = g_game ? g_game->host.runtime().ActiveScene() : nullptr;
  return s && slots::SpinUnderWay(*s) ? 0 : 1;
}

// Game time in seconds since the start.
EMSCRIPTEN_KEEPALIVE double slots_time() { return g_game ? g_game->host.runtime().time() : 0.0; }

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
