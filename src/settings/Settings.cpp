/*
 * Keeps the player's settings in memory and in a small text file guarded by a checksum. Apply
 * changes the shared state at once and leaves the file to the write queue, whose second callback
 * records whether the write worked. Load goes the other way: ReadSettings fetches the file and
 * DecodeSettings accepts it whole or not at all, so a damaged file gives the defaults and never a
 * mixture. EncodeSettings and DecodeSettings must agree line by line, because the decoder takes
 * only what the encoder can write.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/SetAside.h"
#include "storage/WriteQueue.h"

namespace slots {
namespace {

// The decoder compares the first line with this text exactly, so changing it makes it refuse the
// files already written.
constexpr std::string_view kHeader = "slots-settings 1";

struct MotionName {
  Settings::Motion motion;
  std::string_view name;
};
// Used for both writing and reading. A motion missing from this table would be written as "system"
// and so be lost at the next load.
constexpr std::array<MotionName, 3> kMotions{{{Settings::Motion::System, "system"},
                                              {Settings::Motion::Full, "full"},
                                              {Settings::Motion::Reduced, "reduced"}}};

// FNV-1a over the lines above the checksum: any changed, lost or added byte shows.
std::uint32_t Checksum(std::string_view text) noexcept {
  std::uint32_t h = 2166136261u;
  for (const char c : text) {
    // The cast makes bytes above 127 count the same whether char is signed or not, so the checksum
    // doesn't depend on the platform.
    h ^= static_cast<std::uint8_t>(c);
    // Unsigned arithmetic wraps at 32 bits, which the hash relies on.
    h *= 16777619u;
  }
  return h;
}

std::string Hex8(std::uint32_t v) {
  // Eight digits and the closing zero.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// "key value" on one line; the value must be one the writer gives.
bool Field(std::string_view line, std::string_view key, std::string_view& value) {
  // Asks for at least one character after the space, which also keeps the index within the line.
  // For "sound on" the value is "on"; "sound " alone is refused.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
    return false;
  // The value is a view into the line, so it is valid only while the file's text is.
  value = line.substr(key.size() + 1);
  return true;
}

struct State {
  Settings settings;
  bool systemReduced = false;
  std::optional<std::string> notice;  // for the player, after a load
  std::string saveProblem;            // for the player, while writes fail
};
State& Shared() noexcept {
  static State s;
  return s;
}

void ApplySound(const Settings& s) { engine::AudioListener::SetVolume(s.sound ? 1.0f : 0.0f); }

}  // namespace

bool IsReminderChoice(std::int32_t minutes) noexcept {
  return std::find(kReminderChoices.begin(), kReminderChoices.end(), minutes) != kReminderChoices.end();
}

std::int32_t NextReminderChoice(std::int32_t minutes) noexcept {
  const auto* it = std::find(kReminderChoices.begin(), kReminderChoices.end(), minutes);
  // The increment happens inside the condition: a value that is not offered and the last choice
  // both lead to the first one, so repeated clicks go round.
  if (it == kReminderChoices.end() || ++it == kReminderChoices.end()) return kReminderChoices.front();
  return *it;
}

// Writes the header, sound, motion, reminder, an optional window line and the checksum, in the
// fixed order the decoder expects.
std::string EncodeSettings(const Settings& s) {
  std::string motion = "system";
  for (const auto& m : kMotions)
    if (m.motion == s.motion) motion = std::string(m.name);
  std::string text;
  text.append(kHeader).push_back('\n');
  text.append("sound ").append(s.sound ? "on" : "off").push_back('\n');
  text.append("motion ").append(motion).push_back('\n');
  // An interval that is not offered is written as 60, since the decoder would otherwise refuse the
  // whole file for it.
  text.append("reminder ")
      .append(std::to_string(IsReminderChoice(s.reminderMinutes) ? s.reminderMinutes : 60));
  text.push_back('\n');
  const auto side = [](std::int32_t v) { return v >= kMinWindowSide && v <= kMaxWindowSide; };
  // The window line is written only when both sides are in range. Otherwise it is left out, the
  // file has five lines and a load keeps the default size.
  if (side(s.windowWidth) && side(s.windowHeight))
    text.append("window ")
        .append(std::to_string(s.windowWidth))
        .append("x")
        .append(std::to_string(s.windowHeight))
        .push_back('\n');
  // Taken before the check line is added, so it covers everything above that line, including the
  // last line break.
  const std::string check = Hex8(Checksum(text));
  text.append("check ").append(check).push_back('\n');
  return text;
}

// Fills in the settings only after every check has passed; on a failure just the error is set.
SettingsDecode DecodeSettings(std::string_view text) {
  SettingsDecode out;
  const auto fail = [&out](std::string why) {
    out.error = "settings file: " + std::move(why);
    return out;
  };
  if (text.size() > kMaxSettingsFile) return fail("far too large");
  // Ensures that the loop below finds a line break for each line, so end is never npos.
  if (text.empty() || text.back() != '\n') return fail("it does not end with a whole line");
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // Settles the number of lines first, so the fixed indices below are in range.
  if (lines.size() != 5 && lines.size() != 6)
    return fail(std::to_string(lines.size()) + " lines where 5 or 6 were written");
  if (lines[0] != kHeader) return fail("the first line is not \"" + std::string(kHeader) + "\"");

  const std::string_view last = lines.back();
  std::string_view check;
  if (!Field(last, "check", check)) return fail("the checksum line is missing");
  // The last line is a view into text, so the distance between the two pointers is the number of
  // bytes above it. This would break if the lines were copied into strings.
  const std::size_t checked = static_cast<std::size_t>(last.data() - text.data());
  if (check != Hex8(Checksum(text.substr(0, checked)))) return fail("the checksum does not match");

  Settings s;
  std::string_view v;
  if (!Field(lines[1], "sound", v) || (v != "on" && v != "off"))
    return fail("line 2 is not the sound switch");
  s.sound = v == "on";
  if (!Field(lines[2], "motion", v)) return fail("line 3 is not the motion setting");
  const auto* m =
      std::find_if(kMotions.begin(), kMotions.end(), [v](const MotionName& x) { return x.name == v; });
  if (m == kMotions.end()) return fail("unknown motion setting \"" + std::string(v) + "\"");
  s.motion = m->motion;
  if (!Field(lines[3], "reminder", v)) return fail("line 4 is not the reminder interval");
  // Compares the written digits, not a parsed number, so "060" or "+60" is refused although it
  // means an offered interval.
  const auto* r = std::find_if(kReminderChoices.begin(), kReminderChoices.end(),
                               [v](std::int32_t c) { return std::to_string(c) == v; });
  if (r == kReminderChoices.end()) return fail("reminder interval \"" + std::string(v) + "\" is not offered");
  s.reminderMinutes = *r;
  if (lines.size() == 6) {
    // "window WIDTHxHEIGHT", each side in the range the writer keeps.
    if (!Field(lines[4], "window", v)) return fail("line 5 is not the window size");
    // Splits at the first x; a second one would end up in the height and be refused there as a
    // non-digit.
    const std::size_t x = v.find('x');
    const auto number = [](std::string_view d, std::int32_t& side) {
      // At most five digits, all of them checked, so stoi can neither throw nor overflow.
      if (d.empty() || d.size() > 5 || d.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
      side = std::stoi(std::string(d));
      // Writing the number back and comparing refuses leading zeros, such as "0800".
      return side >= kMinWindowSide && side <= kMaxWindowSide && std::to_string(side) == d;
    };
    if (x == std::string_view::npos || !number(v.substr(0, x), s.windowWidth) ||
        !number(v.substr(x + 1), s.windowHeight))
      return fail("window size \"" + std::string(v) + "\" is not WIDTHxHEIGHT from " +
                  std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide));
  }
  out.settings = s;
  return out;
}

// A missing file gives the defaults without an error. One that can't be read gives the defaults
// and an error and is not moved; one that reads but doesn't decode is set aside, so the next write
// doesn't replace it.
SettingsRead ReadSettings(const std::string& path) {
  SettingsRead out;
  // One byte more than the largest file, so an oversized one is seen without reading it all; a
  // pipe or a folder in its place is refused at once and left where it is.
  const storage::FileRead read = storage::ReadFileBounded(path, kMaxSettingsFile);
  if (read.missing) return out;  // never written: the defaults
  if (!read.error.empty()) {
    out.error = read.error;
    return out;
  }
  const std::string text(read.bytes.begin(), read.bytes.end());
  SettingsDecode decoded = DecodeSettings(text);
  if (decoded.settings) {
    out.settings = *decoded.settings;
    return out;
  }
  out.error = path + ": " + decoded.error;
  std::string why;
  if (const auto aside = storage::SetAside(path, why))
    out.asideAs = *aside;
  else
    out.error += "; it could not be set aside: " + why;
  return out;
}

bool WriteSettings(const std::string& path, const Settings& s, std::string& error) {
  const std::string text = EncodeSettings(s);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return storage::WriteFileAtomically(path, {bytes, text.size()}, error);
}

const Settings& PlayerSettings::Current() noexcept { return Shared().settings; }

std::string PlayerSettings::Path() {
  return files::In(engine::Application::persistentDataPath(), files::kSettingsFile);
}

// Replaces the settings in memory in every case, with the defaults if reading failed, and sets the
// volume to match. The notice waits until TakeNotice fetches it.
void PlayerSettings::Load() {
  const SettingsRead read = ReadSettings(Path());
  if (!read.error.empty()) {
    engine::Debug::Warn("Settings: " + read.error +
                        (read.asideAs.empty() ? std::string() : "; it was kept as " + read.asideAs) +
                        "; the defaults hold");
    Shared().notice = "Your settings could not be read; the defaults are back.";
  }
  Shared().settings = read.settings;
  ApplySound(read.settings);
}

// The new settings hold even if the write fails; a failure only sets the save problem and calls
// the callback. With a threaded queue, true means that the write was handed over, not that it
// succeeded.
bool PlayerSettings::Apply(const Settings& s, std::function<void(const std::string&)> failed) {
  State& st = Shared();
  st.settings = s;
  ApplySound(s);
  struct Outcome {
    bool written = false;
    std::string error;
  };
  // Shared by both callbacks, so it lives until the later of them is done, even after Apply has
  // returned.
  auto out = std::make_shared<Outcome>();
  // The settings and the path are captured as copies, so another Apply can't alter a write that is
  // still waiting.
  storage::Writes().Submit([out, s, path = Path()] { out->written = WriteSettings(path, s, out->error); },
                           [out, failed = std::move(failed)] {
                             State& now = Shared();
                             if (out->written) {
                               // A later write that succeeds takes back the earlier complaint.
                               now.saveProblem.clear();
                               return;
                             }
                             const std::string& error = out->error;
                             engine::Debug::Warn("Settings: not saved: " + error);
                             // The writer's message is "STEP PATH: REASON"; the player is told
                             // the system's reason alone.
                             const std::size_t colon = error.rfind(": ");
                             now.saveProblem =
                                 "Your settings could not be saved: " +
                                 (colon == std::string::npos ? error : error.substr(colon + 2)) + ".";
                             if (failed) failed(now.saveProblem);
                           });
  return storage::Writes().threaded() || out->written;  // not read while the writer may set it
}

std::optional<std::string> PlayerSettings::TakeNotice() {
  // Hands the notice over and empties it, so it is told once.
  return std::exchange(Shared().notice, std::nullopt);
}

const std::string& PlayerSettings::SaveProblem() noexcept { return Shared().saveProblem; }

void PlayerSettings::SetSystemReducedMotion(bool reduced) noexcept { Shared().systemReduced = reduced; }

// An explicit Full or Reduced wins; the system's wish counts only while the setting is System.
bool PlayerSettings::ReducedMotion() noexcept {
  const State& st = Shared();
  switch (st.settings.motion) {
    case Settings::Motion::Full:
      return false;
    case Settings::Motion::Reduced:
      return true;
    case Settings::Motion::System:
      break;
  }
  return st.systemReduced;
}

// Clears the settings, the system's wish and both messages, but leaves the volume as it is.
void PlayerSettings::ResetForTests() noexcept { Shared() = State{}; }

}  // namespace slots
