// Sound through SDL2_mixer: the synthesized clips decoded once, played on channels chosen by
// the game's audio sources, and the listener volume applied to all of them.
#pragma once

#include <map>
#include <string>

#include "engine/Backend.h"

struct Mix_Chunk;

namespace slots::platform {

class SdlAudio final : public engine::IAudioBackend {
 public:
  // Opens the audio device; without one it logs a line and stays silent.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  [[nodiscard]] bool open() const noexcept { return open_; }
  void Play(const std::string& clip, bool loop, int channelHint) override;
  void Stop(int channelHint) override;
  void SetMasterVolume(float volume) override;

  static constexpr int kChannels = 32;

 private:
  Mix_Chunk* Chunk(const std::string& clip);
  bool open_ = false;
  float volume_ = 1.0f;
  std::map<std::string, Mix_Chunk*> chunks_;  // null for a clip that has no sound
};

}  // namespace slots::platform
