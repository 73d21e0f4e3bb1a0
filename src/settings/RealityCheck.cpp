/*
 * Counts the spins and net chips of the session, decides when a reminder is due and words the
 * three lines it shows.
 */
#include "settings/RealityCheck.h"

#include <cmath>
#include <cstdio>

#include "engine/Culture.h"

namespace slots {

Session& Session::Current() noexcept {
  static Session s;
  return s;
}

void Session::CountSpin(std::int32_t stake, std::int64_t payout) noexcept {
  ++spins_;
  net_ += payout - static_cast<std::int64_t>(stake);
}

// With since_ at 0 and 60 minutes, it is due from second 3600 on.
bool Session::ReminderDue(double now, std::int32_t minutes) const noexcept {
  return minutes > 0 && now - since_ >= 60.0 * minutes;
}

std::string PlayedText(double seconds) {
  // Whole minutes only: 3900 seconds are 65 minutes, shown as "1 h 05 min". Negative times count
  // as 0.
  const auto minutes = static_cast<long long>(std::floor(std::max(0.0, seconds) / 60.0));
  char buf[48];
  if (minutes < 60)
    std::snprintf(buf, sizeof buf, "Time played: %lld min", minutes);
  else
    std::snprintf(buf, sizeof buf, "Time played: %lld h %02lld min", minutes / 60, minutes % 60);
  return buf;
}

std::string SpinsText(std::int64_t spins, const engine::Culture& c) {
  return "Spins: " + c.N0(static_cast<double>(spins));
}

std::string NetText(std::int64_t net, const engine::Culture& c) {
  return "Net result: " + std::string(net > 0 ? "+" : "") + c.N0(static_cast<double>(net)) + " chips";
}

}  // namespace slots
