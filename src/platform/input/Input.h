// The one input layer of every front-end (the SDL2 window, the headless script runner, the
// browser). A front-end feeds it raw events and the layer decides what the game receives, the
// same way everywhere; front-ends differ only in where events come from and where pixels and
// sound go. Standard C++ only: no platform header, so every build compiles it.
//
// What the game receives:
//   pointer down/move/up -> the topmost control under the point gets the press; it acts (a
//                           release) only if the pointer comes up over that same control: a
//                           slide off it or a cancel (the platform took the gesture) takes the
//                           press away, and a hold on SPIN that leaves it starts nothing; a
//                           down on an input field focuses it with its whole text selected (the
//                           first character typed replaces it), a down elsewhere ends the typing
//   Space                -> press on key down, release on key up: a tap spins, a hold of 1.5 s
//                           is auto-spin (the spin controller times the hold)
//   digits, Backspace    -> edit the focused field, or the scene's bet field when none is
//                           focused (in the selection scene, whose digits pick a machine)
//   Escape -> back, M -> mute, F12 -> InputHooks::screenshot; the scene's other keys
//   (InputHooks::keyTarget) press their controls; any other key goes to InputHooks::onKey
//   Tab, Shift+Tab       -> keyboard focus to the next / previous control (FocusOrder), drawn
//                           with a ring; on the bet field the digits then type into it, the
//                           first one replacing the whole bet (as a field selected on entry)
//   Enter, Space         -> press and release the focused control (held Space on Spin is
//                           auto-spin, as with the pointer); without focus, their bindings
//   while a field is being edited every key is the field's: Enter ends the editing, Escape
//   ends it with the text put back as it was, Tab moves on; no other key reaches the game
// While a modal layer is up (engine::ModalLayer, e.g. the rewarded video) only the controls
// above it take pointers and Tab, and of the other keys only the mute control's and F12 act;
// Escape presses the layer's cancel control when it names one. Keyboard focus that a modal
// layer covers moves onto the layer and comes back when it closes.
//
// How a front-end uses it:
//   Input input(runtime, hooks);                  // one per runtime, for the whole run
//   per platform event, as it arrives:
//     input.OnPointerDown(id, p) / OnPointerMove / OnPointerUp   p in canvas units (720x1280
//                                                   logical), after undoing the letterbox; one
//                                                   id per finger, kMouse for the mouse
//     input.OnPointerCancel(id)                     the platform took the gesture (a scroll, a
//                                                   system swipe, the window lost the pointer)
//     input.EndTyping()                             the platform's text box lost the focus
//     input.OnKey({key, mods, down, repeat})        map the platform's key code to Key
//     input.OnText(utf8)                            typed characters (while a field is focused;
//                                                   their key downs are then ignored)
//     input.OnFieldText(value)                      a platform text box's whole value
//     input.OnLifecycle(Lifecycle::Background)      hidden / sent to the background: saves
//     input.OnLifecycle(Lifecycle::Foreground)      shown again
//     input.OnLifecycle(Lifecycle::Quit)            the game ends (window closed, page unloaded,
//                                                   SIGTERM): saves; call once, before the
//                                                   runtime goes
//   per frame: runtime.Step(dt); input.AfterFrame();
// Events are queued on the runtime and reach the controls at the start of its next Step.
// hooks.textInput(true/false) tells the front-end when to show or hide its text keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Runtime;
class GameObject;
class InputField;
}  // namespace engine

namespace slots::platform {

// Key codes independent of any platform. Keypad digits and keypad Enter arrive as Digit and
// Return; letters are the same key whatever the case.
enum class Key : std::uint8_t {
  Unknown,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyEvent {
  Key key = Key::Unknown;
  KeyMods mods;
  bool down = true;
  bool repeat = false;  // a down sent again while the key is held
};

// The key's name as scripts and the scene bindings spell it ("Space", "Return", "7", "M",
// "F12"); KeyNamed reads one back, case-insensitively, or gives Key::Unknown.
[[nodiscard]] std::string_view KeyName(Key key) noexcept;
[[nodiscard]] Key KeyNamed(std::string_view name) noexcept;

// What the platform says about the application's life. Repeats of the same state are ignored.
enum class Lifecycle : std::uint8_t {
  Background,  // hidden, minimised or sent to the background: the game may never come back
  Foreground,  // shown again
  Quit,        // about to end (window closed, script's quit, the system ending the process)
};

// Pointer ids: each finger has its own; the mouse is kMouse.
using PointerId = std::int64_t;
inline constexpr PointerId kMouse = -1;

// The name of the object of a scene that a key (named as KeyName spells it) presses, or empty
// when the key does nothing there: the scenes' bindings (slots::KeyTarget of scenes/Keys.h),
// which the front-end hands over so that this layer knows no scene.
using KeyBindings = std::function<std::string(std::string_view scene, std::string_view key)>;

struct InputHooks {
  std::function<void()> screenshot;            // F12
  std::function<void(bool on)> textInput;      // a field gained (true) or lost (false) the focus
  std::function<bool(const KeyEvent&)> onKey;  // keys no binding uses; true when it handled one
  // Whether the front-end sends typed text (OnText) while a field is focused; one that does not
  // (the headless runner) has the digit keys typed into the focused field by the layer.
  bool sendsText = true;
  KeyBindings keyTarget;  // the scenes' own keys; none when empty
};

class Input {
 public:
  Input(engine::Runtime& runtime, InputHooks hooks = {});

  void OnPointerDown(PointerId id, engine::Vec2 canvasPoint);
  void OnPointerMove(PointerId id, engine::Vec2 canvasPoint);
  void OnPointerUp(PointerId id, engine::Vec2 canvasPoint);
  void OnPointerCancel(PointerId id);
  // A key went down or up. False when the key means nothing in the current scene (a key a
  // modal layer swallows still means something).
  bool OnKey(const KeyEvent& event);
  // Typed text (UTF-8), appended to the focused field.
  void OnText(std::string_view text);
  // A platform's own text box (a browser's input element) reports its whole value.
  void OnFieldText(std::string_view text);
  // The platform's text box lost the focus by itself: the editing ends as a tap elsewhere ends it.
  void EndTyping();
  void OnLifecycle(Lifecycle event);

  // Presses and releases of a named control, as scripts ask for them; false when the scene has
  // no such active object.
  bool PressObject(std::string_view name);
  bool ReleaseObject(std::string_view name);

  // Forgets presses, held keys and focus that belong to a scene no longer shown. Call after
  // each frame step (the layer also checks on every event).
  void AfterFrame();

  // The name of the focused input field, empty when none.
  [[nodiscard]] const std::string& focusedField() const noexcept { return focused_; }
  // The control Tab moved to, empty when none (a pointer press ends keyboard focus).
  [[nodiscard]] const std::string& keyboardFocus() const noexcept { return keyFocus_; }
  // The controls Tab visits now, in the scene's order: active buttons that can be used and
  // input fields, which no modal layer covers.
  [[nodiscard]] std::vector<std::string> FocusOrder() const;
  [[nodiscard]] bool background() const noexcept { return background_; }

 private:
  struct Press {
    PointerId id;
    std::string name;  // the object that got the down
  };
  struct HeldKey {
    Key key;
    std::string name;  // the object the key pressed
  };

  // The press comes to its end: released over its control, or taken away.
  void EndPress(std::vector<Press>::iterator press, bool released);
  [[nodiscard]] engine::GameObject* Find(std::string_view name) const;
  [[nodiscard]] engine::InputField* Field(std::string_view name) const;
  [[nodiscard]] engine::InputField* Focused() const;
  [[nodiscard]] engine::GameObject* FieldAt(engine::Vec2 p) const;
  [[nodiscard]] std::string Binding(Key key) const;
  // What a tap at the centre of the named control reaches: the control, or one laid over it.
  [[nodiscard]] std::string Uncovered(const std::string& name) const;
  void Focus(engine::GameObject* field);
  void SetKeyFocus(const std::string& name);
  void MoveKeyFocus(int step);
  void KeepKeyFocus();
  [[nodiscard]] bool Focusable(const engine::GameObject& o) const;
  // Another control lies over this one's centre: a tap there would not reach it.
  [[nodiscard]] bool Covered(const engine::GameObject& o) const;
  bool PressHeld(const KeyEvent& e, const std::string& target, bool through);
  void EditField(Key key);
  bool KeyDown(const KeyEvent& e);
  bool KeyUp(const KeyEvent& e);

  engine::Runtime& rt_;
  InputHooks hooks_;
  long sceneLoads_ = -1;  // the scene the presses and focus belong to (Runtime::sceneLoads)
  std::vector<Press> pressed_;
  std::vector<HeldKey> held_;
  std::string focused_;
  std::string keyFocus_;
  std::string returnFocus_;   // where keyboard focus goes back to when the modal layer closes
  bool replaceText_ = false;  // Tab or a tap entered the field: the first digit typed replaces its text
  bool background_ = false;
  bool quit_ = false;
};

}  // namespace slots::platform
