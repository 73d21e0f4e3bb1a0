// The browser's audio backend: the game's synthesized clips handed to Web Audio once, played
// through one master gain (the listener volume). Browsers start sound only after the first
// touch or key; the page creates its audio context then and asks for the clips one at a time
// (slots_audio_synthesize), the ones playing first, and a looping clip asked for before that
// starts with it.
#pragma once

#include "engine/Backend.h"

namespace slots::platform::web {

class WebAudio final : public engine::IAudioBackend {
 public:
  // Tells the page the names of the clips the game plays.
  WebAudio();
  void Play(const std::string& clip, bool loop, int channelHint) override;
  void Stop(int channelHint) override;
  void SetMasterVolume(float volume) override;
};

}  // namespace slots::platform::web
