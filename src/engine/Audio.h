// Sound: sources that play a named clip, and the global listener volume (0 to 1) that
// scales everything. Played sounds go to the platform's audio backend when there is one.
#pragma once

#include <string>

#include "engine/Backend.h"
#include "engine/Object.h"

namespace engine {

class AudioListener {
 public:
  [[nodiscard]] static float volume() noexcept;
  static void SetVolume(float v) noexcept;
  static void SetBackend(IAudioBackend* backend) noexcept;
  [[nodiscard]] static IAudioBackend* backend() noexcept;
};

class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  bool playOnAwake = false;
  void Awake() override;
  void Play();
  void Stop();
  [[nodiscard]] int playCount() const noexcept { return plays_; }

 private:
  int plays_ = 0;
  int channel_ = -1;
};

}  // namespace engine
