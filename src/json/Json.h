// A small JSON object writer for the tools' one-line reports: keys in insertion order, text
// escaped, numbers in their shortest exact form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace slots::json {

class Object {
 public:
  Object& Add(std::string_view key, std::string_view text);
  Object& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
  Object& Add(std::string_view key, const std::string& text) { return Add(key, std::string_view(text)); }
  Object& Add(std::string_view key, double v);  // not finite: null
  Object& Add(std::string_view key, float v);   // the shortest text that reads back as this float
  Object& Add(std::string_view key, std::uint64_t v);
  Object& Add(std::string_view key, std::int64_t v);
  Object& Add(std::string_view key, std::int32_t v) { return Add(key, static_cast<std::int64_t>(v)); }
  Object& Add(std::string_view key, bool v);
  Object& Add(std::string_view key, const Object& nested);
  Object& Add(std::string_view key, std::span<const std::int32_t> values);
  Object& Add(std::string_view key, std::span<const float> values);
  Object& Add(std::string_view key, std::span<const double> values);
  // A number the caller has already written (for a fixed notation of its own).
  Object& AddNumber(std::string_view key, std::string_view number);
  [[nodiscard]] std::string str() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

[[nodiscard]] std::string Quote(std::string_view s);
[[nodiscard]] std::string Number(float v);
[[nodiscard]] std::string Number(double v);

}  // namespace slots::json
