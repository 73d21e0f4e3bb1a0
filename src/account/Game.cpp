/*
 * Creates the shared Game when none exists yet.
 */
#include "account/Game.h"

namespace slots {

Game& Game::current() {
  if (!_instance) _instance = std::make_unique<Game>();
  return *_instance;
}

}  // namespace slots
