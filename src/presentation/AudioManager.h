// The game's master sound switch: mutes and unmutes everything through the listener volume,
// which is process-wide and keeps its value across scenes.
#pragma once

#include "engine/Object.h"

namespace slots {

class AudioManager : public engine::Component {
 public:
  // Exactly 0 becomes 1; any other volume (also one between 0 and 1) becomes 0.
  void SFX_Swtich();
};

}  // namespace slots
