// The saved-game root: the one process-wide Game that holds the player's account.
#pragma once

#include <memory>

#include "account/Level.h"

namespace slots {

class Game;

namespace detail {
// Drops the process-wide Game and the save-file state, so each test starts from a new process.
void ResetAccountForTests();
}  // namespace detail

class Game {
 public:
  Level lv;

  // The process-wide Game, created with a new Level on first use.
  [[nodiscard]] static Game& current();

 private:
  friend void detail::ResetAccountForTests();
  static inline std::unique_ptr<Game> _instance;
};

}  // namespace slots
