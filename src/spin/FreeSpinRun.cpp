/*
 * Keeps the free-spin state of a scene. OnCharged numbers the spins of a free run, and
 * CheckScatter counts a settled grid's scatters and passes the count to the round, adding what it
 * awards to the total.
 */
#include "spin/FreeSpinRun.h"

#include <string>

#include "core/FreeSpins.h"
#include "engine/Debug.h"

namespace slots {

void FreeSpinRun::Setup(bool scatter, std::int32_t index, bool freeMode) {
  scatterIndex = index;
  engine::Debug::Log(std::to_string(scatterIndex));
  if (scatter) {
    isScatter = true;
    engine::Debug::Log("check scatter reward freespin times!");
  }
  if (freeMode) left = 0;
}

FreeSpinRun::Charged FreeSpinRun::OnCharged(const core::RoundOutcome& charged) noexcept {
  if (!charged.free) {
    run_ = 0;
    return {};
  }
  ++run_;
  // The spins played before this one plus those left before it: with 10 left, the first gives {1,
  // 10}, the next, with 9 left, {2, 10}.
  return {run_, run_ + charged.freeLeftBefore - 1};
}

void FreeSpinRun::CheckScatter(const Grid& grid, bool isStar, core::Round& round) {
  numScatter = 0;
  generated = grid;
  // Reels are read from cell 1 on, three cells each: 1 to 3, then 4 to 6. GetScatterNums skips an
  // incomplete last three.
  for (std::int32_t a = 1; a < static_cast<std::int32_t>(generated.size()); a += 3)
    GetScatterNums(a, a + 1, a + 2, scatterIndex);
  awarded = awarded + round.Award(left, numScatter, isStar);
}

std::int32_t FreeSpinRun::Cell(std::int32_t k) const noexcept {
  return k >= 0 && k < static_cast<std::int32_t>(generated.size()) ? generated[static_cast<std::size_t>(k)]
                                                                   : 0;
}

void FreeSpinRun::GetScatterNums(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t icon) {
  const auto ok = [&](std::int32_t k) { return k >= 0 && k < static_cast<std::int32_t>(generated.size()); };
  if (!ok(a) || !ok(b) || !ok(c)) return;
  numScatter += ReelScattersOfProduct(MultiPly(a, b, c), Cell(a), Cell(b), Cell(c), icon);
}

std::int32_t FreeSpinRun::MultiPly(std::int32_t a, std::int32_t b, std::int32_t c) const noexcept {
  return CodeProduct(Cell(a), Cell(b), Cell(c));
}

}  // namespace slots
