// libFuzzer target for the settings-file reader: any text is either refused with a reason or read
// as settings that write back to exactly the same text. Each input is also tried with its
// checksum line made right, so the fuzzer reaches the value checks behind it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/Settings.h"

namespace {

// FNV-1a, as the writer seals the lines above the checksum.
std::string Sealed(std::string_view body) {
  std::uint32_t h = 2166136261u;
  for (const char c : body) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return std::string(body) + "check " + hex + "\n";
}

void Check(std::string_view text) {
  const slots::SettingsDecode r = slots::DecodeSettings(text);
  if (!r.settings) {
    if (r.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (!slots::IsReminderChoice(r.settings->reminderMinutes)) std::abort();
  if (slots::EncodeSettings(*r.settings) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text);
  // Everything up to the last line that starts with "check ", sealed again.
  const std::size_t at = text.rfind("check ");
  Check(Sealed(text.substr(0, at == std::string_view::npos ? text.size() : at)));
  return 0;
}
