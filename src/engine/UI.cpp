/*
 * Draws controls through a render backend and turns text and press calls into handler calls. Each
 * Render reads the component's current fields and its object's rectangle and changes nothing, so a
 * change shows at the next drawing. Typed text goes through SetText, which for integer fields
 * first rewrites digits of other scripts as ASCII, by way of the UTF-8 decoder and the digit
 * table. A button's pressed flag links PointerDown to the one release or cancel that ends the
 * press.
 */
#include "engine/UI.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <utility>

namespace engine {
namespace {

// The zeros of the runs of ten decimal digits (general category Nd) of Unicode 15, the
// version of the ICU the native build links (a test checks the table against it).
constexpr std::array<char32_t, 68> kDigitZeros{
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,
    0xC66,   0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// One code point of UTF-8 at s[i], advancing i; a malformed byte (an overlong form included)
// reads as one replacement character, never a digit.
char32_t NextCodePoint(std::string_view s, std::size_t& i) noexcept {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length; 0 marks a stray continuation byte or a lead no valid sequence
  // has.
  const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = n == 1 ? b : b & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t >> 6) != 0x2) {
      // Skips only the lead byte, so the byte that broke the sequence is read again: after a
      // cut-off sequence, an ASCII 7 still counts as a digit.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3Fu);
  }
  // Least code point per length, indexed by n: the bytes C0 B0 decode to 0x30, below 0x80, so they
  // don't pass as the digit 0.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF) {
    ++i;
    return 0xFFFD;
  }
  i += n;
  return c;
}

}  // namespace

int DecimalDigitValue(char32_t c) noexcept {
  // Needs the table in ascending order. For U+0667 the search stops at 0x6F0, the zero before it
  // is 0x660, and the difference is 7.
  const auto* it = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
  if (it == kDigitZeros.begin()) return -1;
  const char32_t zero = *(it - 1);
  return c - zero < 10 ? static_cast<int>(c - zero) : -1;
}

std::string AsciiDigits(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t from = i;
    const int d = DecimalDigitValue(NextCodePoint(utf8, i));
    if (d >= 0)
      out.push_back(static_cast<char>('0' + d));
    else
      out.append(utf8.substr(from, i - from));
  }
  return out;
}

void Text::Render(IRenderBackend& b) const {
  if (!text.empty()) b.DrawText(text, gameObject().rect, fontSize, color, align, bold);
}

bool InputField::SetText(const std::string& value) {
  std::string v = contentType == ContentType::IntegerNumber ? AsciiDigits(value) : value;
  // Counts bytes after digit conversion: a full-width digit, three bytes in UTF-8, counts as one
  // in an integer field.
  bool ok = characterLimit <= 0 || v.size() <= static_cast<std::size_t>(characterLimit);
  if (contentType == ContentType::IntegerNumber)
    ok = ok && std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  ok = ok && (!accepts || accepts(v));
  if (!ok) {
    // Runs over a copy, so a handler may change the list meanwhile.
    for (auto& h : std::vector(onRefused)) h();
    return false;
  }
  text_ = std::move(v);
  return true;
}

void InputField::Render(IRenderBackend& b) const {
  const Rect r = gameObject().rect;
  b.DrawRect(r, background, 10.0f, 0.0f);
  if (focused) b.DrawRect(r, Color{255, 220, 120, 255}, 10.0f, 3.0f);
  b.DrawText(text_, r, fontSize, color, TextAlign::Center, true);
}

void Image::Render(IRenderBackend& b) const {
  if (sprite)
    b.DrawSprite(*sprite, gameObject().rect, alpha);
  else if (drawWithoutSprite)
    b.DrawRect(gameObject().rect, color, cornerRadius, 0.0f);
}

void RadialProgress::Render(IRenderBackend& b) const {
  const Rect r = gameObject().rect;
  // For a 200 by 100 rectangle and width 10 the radius is 50 - 5 = 45.
  const float radius = std::min(r.w, r.h) / 2 - width / 2;
  const float full = 2 * std::numbers::pi_v<float>;
  b.DrawArc(r.Center(), radius, 0.0f, full, width, track);
  const float f = std::clamp(percent / 100.0f, 0.0f, 1.0f);
  if (f > 0) b.DrawArc(r.Center(), radius, 0.0f, full * f, width, fill);
}

void Button::PointerDown() {
  if (!interactable) return;
  pressed_ = true;
  for (auto& h : std::vector(onPointerDown)) h();
}

void Button::PointerCancel() {
  if (!std::exchange(pressed_, false)) return;
  for (auto& h : std::vector(onPointerCancel)) h();
}

void Button::PointerUp() {
  // The flag is cleared even when the button was disabled during the press, and before any handler
  // runs, so a repeated release does nothing.
  if (!std::exchange(pressed_, false) || !interactable) return;
  for (auto& h : std::vector(onPointerUp)) h();
  for (auto& h : std::vector(onClick)) h();
}

}  // namespace engine
