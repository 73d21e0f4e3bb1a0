// The spin log of one scene visit: the row of the spin in play, the count of spins completed,
// and the export of the completed rows.
#pragma once

#include <cstdint>
#include <functional>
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
  // Hands the header and a copy of every completed row to the writer for path; written is told
  // (on the frame's thread) whether the file was written. False when the write is known to
  // have failed by the time Save returns (no writer thread).
  bool Save(const std::string& path, std::function<void(bool)> written = {}) const;

 private:
  bool fullReported_ = false;
};

}  // namespace slots
