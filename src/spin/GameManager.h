// The scene hub of a machine scene: records itself as the scene's single instance when it is
// created, carries the references through which the scene's components meet, and the
// machine's configuration flags (IsScatter, ScatterIndex, ... from its MachineFlags base).
// Plays the reel-stop and win sounds on request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "reels/SceneHub.h"

namespace slots {

class CSVHandler;
class IconAnim;
class TextAnim;

class GameManager : public SceneHub {
 public:
  // The hub created last, null once it is destroyed: SceneHub::Current() seen as a GameManager.
  // The one record of the hub is SceneHub's, so the layers below and above never disagree.
  struct CurrentHub {
    operator GameManager*() const noexcept { return static_cast<GameManager*>(SceneHub::Current()); }
    GameManager* operator->() const noexcept { return *this; }
    GameManager& operator*() const noexcept { return *static_cast<GameManager*>(*this); }
    friend bool operator==(CurrentHub hub, std::nullptr_t) noexcept {
      return hub.operator GameManager*() == nullptr;
    }
  };
  static constexpr CurrentHub instance{};

  // payout and RNG come from SceneHub.
  CSVHandler* csv = nullptr;
  IconAnim* IA = nullptr;
  TextAnim* TA = nullptr;
  engine::AudioSource* SFX_Spin = nullptr;
  engine::AudioSource* SFX_ReelStop = nullptr;
  engine::AudioSource* SFX_Win = nullptr;
  engine::AudioSource* BGM = nullptr;

  GameManager() = default;
  ~GameManager() override;
  void Awake() override { Record(); }
  void OnDestroy() override;

  void ReelStop();
  void Win();
};

}  // namespace slots
