// One machine played headless, spin after spin, as the spin controller settles its spins:
// paid or free, the payout of the real evaluator, and the free spins its scatters award.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Random.h"
#include "machine/MachineScene.h"

namespace slots {

class GameManager;
class Payout;
class RandomGenerator;

namespace sim {

// Sets a machine's hub flags and payout scene fields (e.g. from a machine file).
using Configure = MachineScene::Configure;

// What one spin did.
struct SpinOutcome {
  std::int32_t payout = 0;
  bool free = false;                // played as a free spin (charged nothing)
  std::int32_t freeLeftBefore = 0;  // pending free spins before this spin's decrement
  std::int32_t freeSpinsAwarded = 0;
  std::int32_t jackpot = -1;         // -1 none, 0 Mini, 1 Mega, 2 Monster, 3 Collosal
  std::int32_t collectionAward = 0;  // chips of this spin's collection award, 0 when none
};

// Rank of a jackpot name as the evaluator records it; -1 for the empty text.
[[nodiscard]] std::int32_t JackpotRank(const std::string& name) noexcept;
[[nodiscard]] const char* JackpotName(std::int32_t rank) noexcept;

class SimMachine {
 public:
  // Builds hub, reel generator and evaluator on a scene that never goes live, applies the
  // configuration and sets the evaluator up. The draw uses its own source (seed, stream).
  // The hub becomes this thread's GameManager::instance: one machine per thread at a time.
  SimMachine(const Configure& configure, std::uint64_t seed, std::uint64_t stream);
  ~SimMachine();
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  // Plays one spin with this bet per line.
  SpinOutcome Spin(std::int32_t bet);

  [[nodiscard]] Payout& payout() noexcept { return *payout_; }
  [[nodiscard]] RandomGenerator& generator() noexcept { return machine_.rng(); }
  [[nodiscard]] const GameManager& hub() const noexcept { return machine_.hub(); }
  [[nodiscard]] std::int32_t pendingFreeSpins() const noexcept { return timesFreeSpin_; }

 private:
  engine::RandomSource source_;
  MachineScene machine_;
  Payout* payout_ = nullptr;
  bool isScatter_ = false;
  bool isStar_ = false;
  bool isCollection_ = false;
  std::int32_t scatterIndex_ = 0;
  std::int32_t timesFreeSpin_ = 0;
};

}  // namespace sim
}  // namespace slots
