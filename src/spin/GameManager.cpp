#include "spin/GameManager.h"

namespace slots {

GameManager::~GameManager() {
  if (instance == this) instance = nullptr;
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  Forget();
}

void GameManager::ReelStop() {
  if (SFX_ReelStop) SFX_ReelStop->Play();
}

void GameManager::Win() {
  if (SFX_Win) SFX_Win->Play();
}

}  // namespace slots
