/*
 * Flips the listener volume between 0 and 1, remembering no earlier level.
 */
#include "presentation/AudioManager.h"

#include "engine/Audio.h"

namespace slots {

void AudioManager::SFX_Swtich() {
  engine::AudioListener::SetVolume(engine::AudioListener::volume() == 0.0f ? 1.0f : 0.0f);
}

}  // namespace slots
