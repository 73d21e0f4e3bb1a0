// The account after one commit, as exact numbers: what the side file beside the save, a settled
// spin and a recalled spin each carry of it.
#pragma once

#include <cstdint>

namespace slots {

// Generation 0 is "no commit known" (a file of an older game, a spin not committed).
struct ExactAccount {
  std::uint64_t generation = 0;
  std::int32_t level = 0;
  std::int32_t exp = 0;
  std::int64_t balance = 0;
  std::int64_t totalWon = 0;
  std::int64_t bets = 0;
  friend bool operator==(const ExactAccount&, const ExactAccount&) = default;
};

}  // namespace slots
