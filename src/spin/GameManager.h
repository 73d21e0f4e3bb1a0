// The scene hub of a machine scene: records itself as the scene's single instance when it is
// created, carries the references through which the scene's components meet, and the
// machine's configuration flags. Plays the reel-stop and win sounds on request.
#pragma once

#include <cstdint>

#include "engine/Audio.h"
#include "engine/Object.h"

namespace slots {

class Payout;
class RandomGenerator;
class CSVHandler;
class IconAnim;
class TextAnim;

class GameManager : public engine::Component {
 public:
  // The hub created last. One per thread, so that each simulated machine of the tools has its
  // own; cleared when the recorded hub is destroyed, so it never dangles.
  static inline thread_local GameManager* instance = nullptr;

  Payout* payout = nullptr;
  RandomGenerator* RNG = nullptr;
  CSVHandler* csv = nullptr;
  IconAnim* IA = nullptr;
  TextAnim* TA = nullptr;
  engine::AudioSource* SFX_Spin = nullptr;
  engine::AudioSource* SFX_ReelStop = nullptr;
  engine::AudioSource* SFX_Win = nullptr;
  engine::AudioSource* BGM = nullptr;

  bool IsSingleJackpot = false;
  bool IsMultiJackpot = false;
  bool IsLongIcon = false;
  bool IsIcon_9 = false;
  bool IsIcon_10 = false;
  bool IsScatter = false;
  std::int32_t ScatterIndex = 0;
  bool IsAny = false;
  bool IsCollection = false;
  bool IsStar = false;
  bool IsFreeMode = false;
  bool IsCountMode = false;

  GameManager() = default;
  ~GameManager() override;
  void Awake() override { instance = this; }
  void OnDestroy() override;

  void ReelStop();
  void Win();
};

}  // namespace slots
