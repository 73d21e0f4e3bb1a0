/*
 * Hands out the log row of the spin in play and exports the completed ones. betTimes picks the
 * row, so a row is filled through Current before Advance moves on. Save copies the rows first, so
 * play can go on while a writer builds the file.
 */
#include "spin/SpinRows.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/Culture.h"
#include "engine/Debug.h"
#include "storage/WriteQueue.h"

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

bool SpinRows::Save(const std::string& path, std::function<void(bool)> written) const {
  const std::size_t n =
      betTimes <= 0 ? 0 : std::min(static_cast<std::size_t>(betTimes), spinlog::OddsLog::kRows);
  // Leaves out the row still being filled: with betTimes 5 and six rows created, rows 0 to 4 are
  // copied.
  const std::span<const spinlog::Odds> made = rows.rows().first(std::min(n, rows.size()));
  // Shared ownership keeps the flag alive for callbacks that run after Save has returned.
  auto ok = std::make_shared<bool>(false);
  storage::Writes().Submit(
      [ok, path, n, copy = std::vector<spinlog::Odds>(made.begin(), made.end())] {
        *ok = spinlog::Write(path, copy, n);
      },
      [ok, written = std::move(written)] {
        if (written) written(*ok);
      });
  return storage::Writes().threaded() || *ok;  // not read while the writer may set it
}

}  // namespace slots
