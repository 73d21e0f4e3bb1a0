// The reality check of a playing session: how long the game has been played, how many spins
// and the net result in chips, and when the player is next reminded of them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace engine {
class Culture;
}

namespace slots {

class Session {
 public:
  // The session of this run, shared by every scene.
  [[nodiscard]] static Session& Current() noexcept;

  // One settled spin: what it cost (0 for a free spin) and what it paid.
  void CountSpin(std::int32_t stake, std::int64_t payout) noexcept;
  [[nodiscard]] std::int64_t spins() const noexcept { return spins_; }
  // Chips won minus chips staked.
  [[nodiscard]] std::int64_t net() const noexcept { return net_; }

  // Whether a reminder is due at `now` (seconds of game time since the session began) with an
  // interval of `minutes`; never with 0. The first one comes one interval after the start.
  [[nodiscard]] bool ReminderDue(double now, std::int32_t minutes) const noexcept;
  // Seconds of game time from `now` until the reminder is due (0 once it is), or a negative
  // value when none comes (an interval of 0).
  [[nodiscard]] double ReminderIn(double now, std::int32_t minutes) const noexcept {
    return minutes > 0 ? std::max(0.0, since_ + 60.0 * minutes - now) : -1.0;
  }
  // The player chose to keep playing at `now`: the next reminder is one interval later.
  void KeepPlaying(double now) noexcept { since_ = now; }

  void Reset() noexcept { *this = Session{}; }

 private:
  std::int64_t spins_ = 0;
  std::int64_t net_ = 0;
  double since_ = 0;  // when the interval last started
};

// "Time played: 1 h 05 min", "Spins: 1,234", "Net result: -25,000 chips" (and "+" for a gain).
[[nodiscard]] std::string PlayedText(double seconds);
[[nodiscard]] std::string SpinsText(std::int64_t spins, const engine::Culture& c);
[[nodiscard]] std::string NetText(std::int64_t net, const engine::Culture& c);

}  // namespace slots
