// What a screen reader is told: the changes a sighted player sees, as short sentences for a
// polite live region (the scene on arrival, each spin's result and the balance, a refused spin
// and why, a reward credited, the control the keyboard is on). Platform-free: a front-end with a
// screen reader takes the texts after each frame; elsewhere the last few are only kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Culture;
class GameObject;
}  // namespace engine

namespace slots {
struct SettledSpin;
}

namespace slots::a11y {

class Announcer {
 public:
  Announcer() = delete;
  // Texts not yet taken; beyond this many the oldest are dropped, so nobody taking costs nothing.
  static constexpr std::size_t kKept = 32;

  static void Say(std::string text);
  // The texts said since the last call, oldest first.
  [[nodiscard]] static std::vector<std::string> Take();
  static void Clear() noexcept;
};

// The text of the panel open now that a screen reader reads through line by line (the pay table,
// the spin history): a front-end with a screen reader puts it in its page while it is open.
struct Readable {
  std::string title;
  std::vector<std::string> lines;
  friend bool operator==(const Readable&, const Readable&) = default;
};
class ReadablePanel {
 public:
  ReadablePanel() = delete;
  // The panel opened or its text changed; the same text again changes nothing.
  static void Show(Readable panel);
  // The panel with this title closed (another's stays).
  static void Hide(const std::string& title);
  [[nodiscard]] static const std::optional<Readable>& Current() noexcept;
  // Changes with every Show or Hide that changed something: a front-end compares it.
  [[nodiscard]] static std::uint64_t Version() noexcept;
};

// "Level up: level 7".
[[nodiscard]] std::string LevelUpText(std::int32_t level);

// "won 20,000 on 2 lines", "won 500" (a win on no line, such as a quest award) or "no win",
// after "free spin 3 of 7" for a free spin, with the jackpot and then the balance shown:
// "free spin 3 of 7. won 20,000 on 2 lines. Mega jackpot. Your Chips: 9,770,000".
[[nodiscard]] std::string SpinText(const SettledSpin& spin, const engine::Culture& c);
// "Spin refused: " and the reason the player is shown.
[[nodiscard]] std::string RefusalText(std::string_view why);
// "Reward credited: 20,000 chips", from the reward label's text ("Reward:  20,000").
[[nodiscard]] std::string RewardText(std::string_view rewardLabel);
// "7 free spins won".
[[nodiscard]] std::string FreeSpinsWonText(int count);
// A control's accessible name as it is read out: the label of its button, or of its input
// field followed by the field's text ("Bet per line, 10000"); its object name if it has none.
[[nodiscard]] std::string SpokenName(const engine::GameObject& control);

}  // namespace slots::a11y
