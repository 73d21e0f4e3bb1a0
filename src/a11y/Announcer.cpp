/*
 * Holds the texts waiting to be spoken and the open panel in two process-wide stores, and builds
 * sentences from game values. Say appends to the queue and Take hands it over whole. ReadablePanel
 * raises its version only on a real change, so a reader can compare one number instead of the
 * text. Neither store is locked, so calls have to come from one thread at a time.
 */
#include "a11y/Announcer.h"

#include <algorithm>

#include "engine/Culture.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "spin/SettledSpin.h"

namespace slots::a11y {
namespace {

std::vector<std::string>& Queue() noexcept {
  static std::vector<std::string> q;
  return q;
}

// Cuts spaces only, not tabs; the result points into the caller's characters.
std::string_view Trim(std::string_view s) noexcept {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

struct Panel {
  std::optional<Readable> current;
  std::uint64_t version = 0;
};
Panel& Shared() noexcept {
  static Panel p;
  return p;
}

}  // namespace

void ReadablePanel::Show(Readable panel) {
  Panel& p = Shared();
  if (p.current && *p.current == panel) return;
  p.current = std::move(panel);
  ++p.version;
}

void ReadablePanel::Hide(const std::string& title) {
  Panel& p = Shared();
  // A panel that closes after another has replaced it must not clear the newer one.
  if (!p.current || p.current->title != title) return;
  p.current.reset();
  ++p.version;
}

// The reference is to the shared slot, so the next Show or Hide changes what it shows.
const std::optional<Readable>& ReadablePanel::Current() noexcept { return Shared().current; }
std::uint64_t ReadablePanel::Version() noexcept { return Shared().version; }

std::string LevelUpText(std::int32_t level) { return "Level up: level " + std::to_string(level); }

void Announcer::Say(std::string text) {
  if (text.empty()) return;
  auto& q = Queue();
  // Leaves room for the text pushed next: at 32 waiting texts it erases 32 - 32 + 1 = 1.
  if (q.size() >= kKept) q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(q.size() - kKept + 1));
  q.push_back(std::move(text));
}

std::vector<std::string> Announcer::Take() { return std::exchange(Queue(), {}); }

void Announcer::Clear() noexcept { Queue().clear(); }

std::string SpinText(const SettledSpin& spin, const engine::Culture& c) {
  std::string out;
  if (spin.freeSpin > 0)
    out = "free spin " + std::to_string(spin.freeSpin) + " of " + std::to_string(spin.freeSpins) + ". ";
  if (spin.payout > 0) {
    const auto lines = std::count(spin.lines.begin(), spin.lines.end(), true);
    out += "won " + c.N0(static_cast<double>(spin.payout));
    if (lines > 0) out += " on " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
  } else {
    out += "no win";
  }
  if (!spin.jackpot.empty()) out += ". " + spin.jackpot + " jackpot";
  out += ". Your Chips: " + c.N0(static_cast<double>(spin.balance));
  return out;
}

std::string RefusalText(std::string_view why) { return "Spin refused: " + std::string(Trim(why)); }

std::string RewardText(std::string_view label) {
  constexpr std::string_view kPrefix = "Reward:";
  // substr stops at the label's end, so a label shorter than the prefix is used whole. "Reward:
  // 20,000" leaves "  20,000", which Trim cuts to "20,000".
  std::string_view amount = label.substr(0, kPrefix.size()) == kPrefix ? label.substr(kPrefix.size()) : label;
  return "Reward credited: " + std::string(Trim(amount)) + " chips";
}

std::string FreeSpinsWonText(int count) {
  return std::to_string(count) + (count == 1 ? " free spin won" : " free spins won");
}

std::string SpokenName(const engine::GameObject& o) {
  // A button without a label falls through to the input field, then to the object name.
  if (const auto* b = o.GetComponent<engine::Button>(); b && !b->label.empty()) return b->label;
  if (const auto* f = o.GetComponent<engine::InputField>()) {
    const std::string name = f->label.empty() ? o.name() : f->label;
    return f->text().empty() ? name + ", empty" : name + ", " + f->text();
  }
  return o.name();
}

}  // namespace slots::a11y
