// Reads a machine file into a machine scene: hub flags, evaluator fields and the spin
// controller's settings.
#pragma once

#include <string>

namespace slots {
class GameManager;
class Payout;
class SpinBtn;
}  // namespace slots

namespace slots::scenes {

// Applies the file at `path`; returns the error text (naming file, line and key) when it cannot
// be used, in which case the components keep their defaults and the spin controller gets the
// working cycle times 4 s and 0.5 s.
[[nodiscard]] std::string ConfigureMachine(const std::string& path, GameManager& hub, Payout& payout,
                                           SpinBtn& spin);

}  // namespace slots::scenes
