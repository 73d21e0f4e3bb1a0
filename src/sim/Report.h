// Text and JSON forms of the figures of a simulation and of a log audit.
#pragma once

#include <string>
#include <string_view>

#include "sim/Audit.h"
#include "sim/Stats.h"

namespace slots::sim {

// A tiny JSON object builder: keys in insertion order, numbers in their shortest exact form.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view text);
  JsonObject& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
  JsonObject& Add(std::string_view key, double v);
  JsonObject& Add(std::string_view key, std::uint64_t v);
  JsonObject& Add(std::string_view key, std::int64_t v);
  JsonObject& Add(std::string_view key, std::int32_t v) { return Add(key, static_cast<std::int64_t>(v)); }
  JsonObject& Add(std::string_view key, bool v);
  JsonObject& Add(std::string_view key, const JsonObject& nested);
  [[nodiscard]] std::string str() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

[[nodiscard]] std::string JsonQuote(std::string_view s);

struct SimReport {
  std::string machine;
  std::int32_t bet = 0;
  double seconds = 0;
  const Stats* stats = nullptr;
};
[[nodiscard]] std::string ToJson(const SimReport& r);
[[nodiscard]] std::string ToText(const SimReport& r);

struct AuditReport {
  std::string file, machine;
  const LogSummary* log = nullptr;
  const RtpBand* band = nullptr;  // null when there are no paid rows to judge
  bool insideBand = false;
};
[[nodiscard]] std::string ToJson(const AuditReport& r);
[[nodiscard]] std::string ToText(const AuditReport& r);

}  // namespace slots::sim
