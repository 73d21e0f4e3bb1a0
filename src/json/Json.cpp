/*
 * Builds JSON text by appending to one string. Each value is turned into text, then Key writes the
 * separator and the quoted key, and the value follows. Text values pass through Quote, while
 * numbers, booleans, arrays and nested objects go through AddNumber unescaped. The outer braces
 * are not part of body_, since str() puts them on.
 */
#include "json/Json.h"

#include <cmath>
#include <cstdio>

#include "engine/NumberText.h"

namespace slots::json {

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {
template <class T>
std::string Shortest(T v) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(v)) return "null";
  return engine::ShortestText(v, engine::NumberForm::Shortest);
}
}  // namespace

std::string Number(float v) { return Shortest(v); }
std::string Number(double v) { return Shortest(v); }

void Object::Key(std::string_view key) {
  // An empty body_ marks the first member. Keys are not compared, so adding one twice writes it
  // twice.
  if (!body_.empty()) body_ += ",";
  body_ += Quote(key) + ":";
}

Object& Object::Add(std::string_view key, std::string_view text) {
  Key(key);
  body_ += Quote(text);
  return *this;
}

Object& Object::Add(std::string_view key, double v) { return AddNumber(key, Number(v)); }
Object& Object::Add(std::string_view key, float v) { return AddNumber(key, Number(v)); }
Object& Object::Add(std::string_view key, std::uint64_t v) { return AddNumber(key, std::to_string(v)); }
Object& Object::Add(std::string_view key, std::int64_t v) { return AddNumber(key, std::to_string(v)); }
Object& Object::Add(std::string_view key, bool v) { return AddNumber(key, v ? "true" : "false"); }
Object& Object::Add(std::string_view key, const Object& nested) { return AddNumber(key, nested.str()); }

namespace {
template <class T, class F>
std::string Array(std::span<const T> values, F text) {
  std::string s = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) s += ',';
    s += text(values[i]);
  }
  return s + "]";
}
}  // namespace

Object& Object::Add(std::string_view key, std::span<const std::int32_t> values) {
  return AddNumber(key, Array(values, [](std::int32_t v) { return std::to_string(v); }));
}

Object& Object::Add(std::string_view key, std::span<const float> values) {
  return AddNumber(key, Array(values, [](float v) { return Number(v); }));
}

Object& Object::Add(std::string_view key, std::span<const double> values) {
  return AddNumber(key, Array(values, [](double v) { return Number(v); }));
}

// The text is copied as it stands, so it must already be a complete JSON value.
Object& Object::AddNumber(std::string_view key, std::string_view number) {
  Key(key);
  body_ += number;
  return *this;
}

}  // namespace slots::json
