#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/UI.h"

namespace slots::platform {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(Key::F12) + 1> kNames{
    "",     "Space", "Return", "Escape",   "Backspace", "Tab", "Delete", "Left", "Right", "Up", "Down",
    "Home", "End",   "PageUp", "PageDown", "0",         "1",   "2",      "3",    "4",     "5",  "6",
    "7",    "8",     "9",      "A",        "B",         "C",   "D",      "E",    "F",     "G",  "H",
    "I",    "J",     "K",      "L",        "M",         "N",   "O",      "P",    "Q",     "R",  "S",
    "T",    "U",     "V",      "W",        "X",         "Y",   "Z",      "F1",   "F2",    "F3", "F4",
    "F5",   "F6",    "F7",     "F8",       "F9",        "F10", "F11",    "F12"};

bool SameName(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

[[nodiscard]] bool IsDigit(Key k) noexcept { return k >= Key::Digit0 && k <= Key::Digit9; }

// The game's own keys, the same in every scene that has their control.
[[nodiscard]] std::string_view FixedTarget(Key k) noexcept {
  switch (k) {
    case Key::Space:
      return "Spin";
    case Key::Escape:
      return "Back";
    case Key::M:
      return "Sound";
    default:
      return {};
  }
}

// The mute control: the one control a key reaches through a modal layer.
constexpr std::string_view kSoundControl = "Sound";
constexpr std::string_view kBetField = "Bet";

}  // namespace

std::string_view KeyName(Key key) noexcept {
  const auto i = static_cast<std::size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

Key KeyNamed(std::string_view name) noexcept {
  if (name.empty()) return Key::Unknown;
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (SameName(kNames[i], name)) return static_cast<Key>(i);
  if (SameName(name, "Enter")) return Key::Return;
  return Key::Unknown;
}

Input::Input(engine::Runtime& runtime, InputHooks hooks) : rt_(runtime), hooks_(std::move(hooks)) {}

engine::GameObject* Input::Find(std::string_view name) const {
  engine::Scene* s = rt_.ActiveScene();
  if (!s || name.empty()) return nullptr;
  engine::GameObject* o = s->Find(std::string(name));
  return o && o->activeInHierarchy() ? o : nullptr;
}

engine::InputField* Input::Field(std::string_view name) const {
  engine::GameObject* o = Find(name);
  auto* f = o ? o->GetComponent<engine::InputField>() : nullptr;
  return f && f->enabled() ? f : nullptr;
}

engine::InputField* Input::Focused() const { return focused_.empty() ? nullptr : Field(focused_); }

engine::GameObject* Input::FieldAt(engine::Vec2 p) const {
  engine::Scene* s = rt_.ActiveScene();
  if (!s) return nullptr;
  engine::GameObject* best = nullptr;
  for (const auto& o : s->objects()) {
    auto* f = o->GetComponent<engine::InputField>();
    if (!f || !f->enabled() || !o->activeInHierarchy() || !o->rect.Contains(p) || rt_.Blocked(*o)) continue;
    if (!best || o->sortOrder >= best->sortOrder) best = o.get();
  }
  return best;
}

void Input::AfterFrame() {
  const long now = rt_.sceneLoads();
  if (now != sceneLoads_) {
    sceneLoads_ = now;
    pressed_.clear();
    held_.clear();
    Focus(nullptr);
    keyFocus_.clear();
    returnFocus_.clear();
  }
  KeepKeyFocus();
}

// --- keyboard focus ---

// A control that another one lies over (an open pay table) is out of sight and out of reach.
bool Input::Covered(const engine::GameObject& o) const {
  const engine::GameObject* top = rt_.HitTest(o.rect.Center());
  return top && top != &o;
}

// Whether it is a control comes first: asking whether another lies over it looks at the whole scene.
bool Input::Focusable(const engine::GameObject& o) const {
  const auto* b = o.GetComponent<engine::Button>();
  bool control = b && b->enabled() && b->interactable;
  if (!control) {
    const auto* f = o.GetComponent<engine::InputField>();
    control = f && f->enabled();
  }
  return control && o.activeInHierarchy() && !rt_.Blocked(o) && !Covered(o);
}

std::vector<std::string> Input::FocusOrder() const {
  std::vector<std::string> order;
  engine::Scene* s = rt_.ActiveScene();
  if (!s) return order;
  for (const auto& o : s->objects())
    if (Focusable(*o)) order.push_back(o->name());
  return order;
}

void Input::SetKeyFocus(const std::string& name) {
  keyFocus_ = name;
  rt_.SetFocusRing(name);
  // On a field the keyboard types; anywhere else typing ends.
  engine::GameObject* o = name.empty() ? nullptr : Find(name);
  const bool field = o && o->GetComponent<engine::InputField>();
  Focus(field ? o : nullptr);
  replaceText_ = field;
}

void Input::MoveKeyFocus(int step) {
  const std::vector<std::string> order = FocusOrder();
  if (order.empty()) {
    SetKeyFocus({});
    return;
  }
  const auto at = std::find(order.begin(), order.end(), keyFocus_);
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t i = step > 0 ? 0 : n - 1;
  if (at != order.end()) i = ((at - order.begin()) + step % n + n) % n;
  SetKeyFocus(order[static_cast<std::size_t>(i)]);
}

// Focus on a control that went away, or that a modal layer or an open overlay now covers, moves
// onto the layer's first control, and back to where it was once that control can be used again.
void Input::KeepKeyFocus() {
  if (keyFocus_.empty()) return;
  const engine::GameObject* o = Find(keyFocus_);
  const auto covered = [this](const engine::GameObject* x) {
    return x && x->activeInHierarchy() && Covered(*x);
  };
  if (o && Focusable(*o)) {
    if (!rt_.Modal() && !covered(returnFocus_.empty() ? nullptr : Find(returnFocus_))) returnFocus_.clear();
    return;
  }
  const std::vector<std::string> order = FocusOrder();
  if ((rt_.Modal() || covered(o)) && !order.empty()) {
    if (returnFocus_.empty()) returnFocus_ = keyFocus_;
    SetKeyFocus(order.front());
    return;
  }
  const engine::GameObject* back = returnFocus_.empty() ? nullptr : Find(returnFocus_);
  SetKeyFocus(back && Focusable(*back) ? returnFocus_ : std::string());
  returnFocus_.clear();
}

void Input::Focus(engine::GameObject* field) {
  const std::string name = field ? field->name() : std::string();
  if (name == focused_) return;
  if (engine::InputField* old = Focused()) old->focused = false;
  const bool was = !focused_.empty();
  focused_ = name;
  replaceText_ = false;
  if (field) {
    auto* f = field->GetComponent<engine::InputField>();
    f->focused = true;
    f->BeginEdit();  // what Escape gives back
  }
  if (hooks_.textInput && was != !focused_.empty()) hooks_.textInput(!focused_.empty());
}

// --- pointers ---

void Input::OnPointerDown(PointerId id, engine::Vec2 p) {
  AfterFrame();
  std::erase_if(pressed_, [id](const Press& x) { return x.id == id; });
  keyFocus_.clear();  // a pointer user sees no ring
  returnFocus_.clear();
  replaceText_ = false;
  rt_.SetFocusRing({});
  if (!rt_.Modal()) Focus(FieldAt(p));
  replaceText_ = !rt_.Modal() && Focused();  // a tap on the field selects the whole bet, as Tab does
  engine::GameObject* hit = rt_.HitTest(p);
  if (!hit) return;
  rt_.QueuePointerDown(*hit);
  pressed_.push_back({id, hit->name()});
}

// A press acts only where it began: a pointer that slides off its control (onto another, or
// onto nothing) takes the press away at once, and it does not come back on the way back.
void Input::OnPointerMove(PointerId id, engine::Vec2 p) {
  AfterFrame();
  for (auto it = pressed_.begin(); it != pressed_.end(); ++it)
    if (it->id == id) {
      const engine::GameObject* hit = rt_.HitTest(p);
      if (hit && hit->name() == it->name) return;
      EndPress(it, false);
      return;
    }
}

void Input::OnPointerUp(PointerId id, engine::Vec2 p) {
  AfterFrame();
  for (auto it = pressed_.begin(); it != pressed_.end(); ++it)
    if (it->id == id) {
      const engine::GameObject* hit = rt_.HitTest(p);
      EndPress(it, hit && hit->name() == it->name);
      return;
    }
}

void Input::OnPointerCancel(PointerId id) {
  AfterFrame();
  for (auto it = pressed_.begin(); it != pressed_.end(); ++it)
    if (it->id == id) {
      EndPress(it, false);
      return;
    }
}

void Input::EndPress(std::vector<Press>::iterator press, bool released) {
  if (engine::GameObject* o = Find(press->name)) {
    if (released)
      rt_.QueuePointerUp(*o);
    else
      rt_.QueuePointerCancel(*o);
  }
  pressed_.erase(press);
}

bool Input::PressObject(std::string_view name) {
  AfterFrame();
  engine::GameObject* o = Find(name);
  if (!o) return false;
  rt_.QueuePointerDown(*o);
  return true;
}

bool Input::ReleaseObject(std::string_view name) {
  AfterFrame();
  engine::GameObject* o = Find(name);
  if (!o) return false;
  rt_.QueuePointerUp(*o);
  return true;
}

// --- text ---

void Input::OnText(std::string_view text) {
  AfterFrame();
  if (engine::InputField* f = Focused(); f && !rt_.Blocked(f->gameObject())) {
    f->SetText((std::exchange(replaceText_, false) ? std::string() : f->text()) + std::string(text));
  }
}

void Input::EndTyping() {
  AfterFrame();
  Focus(nullptr);
}

void Input::OnFieldText(std::string_view text) {
  AfterFrame();
  engine::InputField* f = Focused();
  if (!f || rt_.Blocked(f->gameObject())) return;
  // Entered by Tab, what is typed replaces the bet: a platform text box that appended it to the
  // old text has that text taken off again.
  const std::string& old = f->text();
  if (std::exchange(replaceText_, false) && text.size() > old.size() && text.substr(0, old.size()) == old)
    text.remove_prefix(old.size());
  f->SetText(std::string(text));
}

// --- keys ---

std::string Input::Binding(Key key) const {
  engine::Scene* s = rt_.ActiveScene();
  if (!s) return {};
  std::string target = hooks_.keyTarget ? hooks_.keyTarget(s->name(), KeyName(key)) : std::string();
  if (target.empty()) target = FixedTarget(key);
  return Find(target) ? target : std::string();
}

// A key presses what a tap would: a control under an open overlay is never pressed unseen, the
// overlay takes the press instead.
std::string Input::Uncovered(const std::string& name) const {
  const engine::GameObject* o = Find(name);
  const engine::GameObject* hit = o ? rt_.HitTest(o->rect.Center()) : nullptr;
  return hit ? hit->name() : name;
}

void Input::EditField(Key key) {
  engine::InputField* f = Focused();
  if (!f) f = Field(kBetField);
  if (!f || rt_.Blocked(f->gameObject()) || Covered(f->gameObject())) return;
  // Just entered by Tab, the whole text goes: Backspace clears it, a digit replaces it.
  const bool replace = f == Focused() && std::exchange(replaceText_, false);
  std::string t = replace ? std::string() : f->text();
  if (key == Key::Backspace) {
    if (!t.empty()) t.pop_back();
  } else {
    t.push_back(static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(Key::Digit0))));
  }
  f->SetText(t);
}

bool Input::OnKey(const KeyEvent& e) {
  AfterFrame();
  return e.down ? KeyDown(e) : KeyUp(e);
}

bool Input::KeyDown(const KeyEvent& e) {
  if (e.key == Key::F12) {
    if (!e.repeat && hooks_.screenshot) hooks_.screenshot();
    return true;
  }
  const bool modal = rt_.Modal() != nullptr;
  if (e.key == Key::Tab) {
    MoveKeyFocus(e.mods.shift ? -1 : 1);
    return true;
  }
  // Enter and Space use the control that has keyboard focus, as a press and release on it.
  if ((e.key == Key::Return || e.key == Key::Space) && !keyFocus_.empty()) {
    engine::GameObject* o = Find(keyFocus_);
    if (o && o->GetComponent<engine::Button>() && Focusable(*o)) return PressHeld(e, keyFocus_, false);
  }
  // A focused field gets its digits as text (OnText) from a front-end that sends text, so their
  // key downs are not typed twice; one that sends none has its digits typed here. Backspace
  // edits the field (and repeats while held), Return ends the typing.
  if (Focused() && (IsDigit(e.key) || e.key == Key::Backspace || e.key == Key::Return)) {
    if (modal) return true;
    if (e.key == Key::Backspace || (IsDigit(e.key) && !hooks_.sendsText && !e.repeat)) EditField(e.key);
    if (e.key == Key::Return && !e.repeat) Focus(nullptr);
    return true;
  }
  // While a field is being edited every other key is the field's: Space, letters and the
  // scene's keys do nothing in the game, and Escape ends the editing with the text put back
  // as it was when the editing began.
  if (engine::InputField* f = Focused(); f && !modal) {
    if (e.key == Key::Escape && !e.repeat) {
      f->CancelEdit();
      Focus(nullptr);
    }
    return true;
  }
  // Without a focused field, digits and Backspace edit the scene's bet.
  if ((IsDigit(e.key) || e.key == Key::Backspace) && Field(kBetField)) {
    if (!modal && (!e.repeat || e.key == Key::Backspace)) EditField(e.key);
    return true;
  }
  // Escape under a modal layer presses the layer's cancel control, when it has one.
  if (e.key == Key::Escape && modal) {
    const auto* layer = rt_.Modal()->GetComponent<engine::ModalLayer>();
    engine::GameObject* cancel = layer && !layer->cancel.empty() ? Find(layer->cancel) : nullptr;
    if (cancel && !rt_.Blocked(*cancel)) return PressHeld(e, layer->cancel, false);
  }
  const std::string target = Binding(e.key);
  if (!target.empty()) {
    const bool through = target == kSoundControl;
    if (e.repeat || (modal && !through)) return true;
    return PressHeld(e, through ? target : Uncovered(target), through);
  }
  if (modal) return false;
  return hooks_.onKey && hooks_.onKey(e);
}

// A key down that presses a control; its key up releases it. Repeats and a second press of a
// key already held change nothing.
bool Input::PressHeld(const KeyEvent& e, const std::string& target, bool through) {
  if (e.repeat) return true;
  if (std::any_of(held_.begin(), held_.end(), [&](const HeldKey& h) { return h.key == e.key; })) return true;
  if (engine::GameObject* o = Find(target)) {
    rt_.QueuePointerDown(*o, through);
    held_.push_back({e.key, target});
  }
  return true;
}

bool Input::KeyUp(const KeyEvent& e) {
  for (auto it = held_.begin(); it != held_.end(); ++it)
    if (it->key == e.key) {
      const std::string name = std::move(it->name);
      held_.erase(it);
      if (engine::GameObject* o = Find(name)) rt_.QueuePointerUp(*o, name == kSoundControl);
      return true;
    }
  if (rt_.Modal()) return false;
  if (Focused()) return true;  // the field's key
  return hooks_.onKey && hooks_.onKey(e);
}

// --- lifecycle ---

void Input::OnLifecycle(Lifecycle event) {
  switch (event) {
    case Lifecycle::Background:
    case Lifecycle::Foreground: {
      // Platforms may report one change more than once (about to and did enter the background).
      const bool background = event == Lifecycle::Background;
      if (background == background_) return;
      background_ = background;
      rt_.ApplicationPause(background);
      break;
    }
    case Lifecycle::Quit:
      if (quit_) return;
      quit_ = true;
      rt_.ApplicationQuit();
      break;
  }
}

}  // namespace slots::platform
