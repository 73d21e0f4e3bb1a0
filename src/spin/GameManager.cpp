/*
 * Plays the reel-stop and win sounds where their sources are set.
 */
#include "spin/GameManager.h"

namespace slots {

GameManager::~GameManager() = default;

void GameManager::OnDestroy() { Forget(); }

void GameManager::ReelStop() {
  if (SFX_ReelStop) SFX_ReelStop->Play();
}

void GameManager::Win() {
  if (SFX_Win) SFX_Win->Play();
}

}  // namespace slots
