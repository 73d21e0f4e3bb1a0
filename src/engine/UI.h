// User-interface controls: labels, the text input field, images with sprites, the radial
// progress bar and buttons with pointer down and up.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"
#include "engine/Object.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  float fontSize = 28.0f;
  Color color{255, 255, 255, 255};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  void Render(IRenderBackend& b) const override;
};

// The value 0 to 9 of a Unicode decimal digit (general category Nd: "7", full-width "７",
// Arabic-Indic "٧", ...), or -1 for any other code point.
[[nodiscard]] int DecimalDigitValue(char32_t c) noexcept;
// The UTF-8 text with every decimal digit written as its ASCII digit; the rest as it was.
[[nodiscard]] std::string AsciiDigits(std::string_view utf8);

class InputField : public Component {
 public:
  enum class ContentType { Standard, IntegerNumber };
  ContentType contentType = ContentType::Standard;
  std::string label;       // the field's accessible name, read out to screen-reader users
  int characterLimit = 0;  // 0: no limit
  float fontSize = 28.0f;
  Color color{255, 255, 255, 255};
  Color background{0, 0, 0, 160};
  bool focused = false;
  // The texts the field may hold beyond its content type (a bet in range); unset: any.
  std::function<bool(const std::string&)> accepts;
  // A change that was refused: the field kept its text.
  std::vector<std::function<void()>> onRefused;
  // Sets the text as typing would. An IntegerNumber field takes any script's decimal digits as
  // the digits they are; a text it cannot hold as it was written (other characters, longer than
  // the limit, one `accepts` refuses) is refused whole, never rewritten: the field keeps its
  // text and onRefused is told. False when refused.
  bool SetText(const std::string& value);
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  // Editing starts (the field got the focus) / is abandoned (Escape): the text goes back to
  // what it was when the editing started.
  void BeginEdit() { editStart_ = text_; }
  void CancelEdit() { text_ = editStart_; }
  void Render(IRenderBackend& b) const override;

 private:
  std::string text_;
  std::string editStart_;
};

class Image : public Component {
 public:
  SpritePtr sprite;
  Color color{255, 255, 255, 255};  // used as a plain fill when there is no sprite
  float alpha = 1.0f;
  float cornerRadius = 0.0f;
  bool drawWithoutSprite = false;  // fill the rectangle with color when no sprite is set
  void Render(IRenderBackend& b) const override;
};

// A radial progress bar that takes a percentage, 0 to 100.
class RadialProgress : public Component {
 public:
  float percent = 0.0f;
  float width = 10.0f;
  Color track{255, 255, 255, 60};
  Color fill{255, 210, 80, 255};
  void SetValue(float pct) noexcept { percent = pct; }
  void Render(IRenderBackend& b) const override;
};

// A layer that takes all input while it blocks: pointers reach only controls sorted above its
// object (and its object itself); everything beneath gets nothing until it stops blocking.
class ModalLayer : public Component {
 public:
  std::string cancel;  // the object Escape presses while the layer blocks (its close control)
  [[nodiscard]] virtual bool Blocking() const { return true; }
};

class Button : public Component {
 public:
  bool interactable = true;
  std::string label;  // the control's accessible name, read out to screen-reader users
  std::vector<std::function<void()>> onPointerDown;
  std::vector<std::function<void()>> onPointerUp;
  std::vector<std::function<void()>> onClick;  // after a down and up on the button
  // The press was taken away before its release (a modal layer came up over the button): no
  // click follows it.
  std::vector<std::function<void()>> onPointerCancel;
  void PointerDown();
  // The release of a press: onPointerUp and onClick follow only a press that was not taken
  // away (PointerCancel) meanwhile.
  void PointerUp();
  void PointerCancel();
  [[nodiscard]] bool pressed() const noexcept { return pressed_; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
