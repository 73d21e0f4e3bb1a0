#include "spin/SpinRows.h"

#include <algorithm>

#include "engine/Culture.h"
#include "engine/Debug.h"

namespace slots {

spinlog::Odds* SpinRows::Current() {
  spinlog::Odds* row = betTimes < 0 ? nullptr : rows.Row(static_cast<std::size_t>(betTimes));
  if (!row && !fullReported_) {
    fullReported_ = true;
    engine::Debug::Log(
        "Spin log full: " + engine::Culture::Current().N0(static_cast<double>(spinlog::OddsLog::kRows)) +
        " rows kept; later spins are settled but not logged.");
  }
  return row;
}

bool SpinRows::Save(const std::string& path) const {
  const std::size_t n =
      betTimes <= 0 ? 0 : std::min(static_cast<std::size_t>(betTimes), spinlog::OddsLog::kRows);
  return spinlog::Write(path, rows, n);
}

}  // namespace slots
