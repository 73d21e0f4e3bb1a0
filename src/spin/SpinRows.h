// The spin log of one scene visit: the row of the spin in play, the count of spins completed,
// and the export of the completed rows.
#pragma once

#include <cstdint>
#include <string>

#include "spinlog/SpinLog.h"

namespace slots {

class SpinRows {
 public:
  std::int32_t betTimes = 0;  // spins completed; the row being filled (a scene field)
  spinlog::OddsLog rows;

  // The row of the spin in play; null once the log is full (said once in the debug log).
  [[nodiscard]] spinlog::Odds* Current();
  // The spin in play has settled: the next row is next.
  void Advance() noexcept { betTimes = betTimes + 1; }
  // Writes the header and every completed row to path.
  bool Save(const std::string& path) const;

 private:
  bool fullReported_ = false;
};

}  // namespace slots
