/*
 * Keeps one global volume and one optional backend, and forwards what the sources play and stop to
 * that backend. Without a backend the calls still update their own state.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {
namespace {
float g_volume = 1.0f;
IAudioBackend* g_backend = nullptr;
int g_nextChannel = 0;
}  // namespace

float AudioListener::volume() noexcept { return g_volume; }
void AudioListener::SetVolume(float v) noexcept {
  g_volume = std::clamp(v, 0.0f, 1.0f);
  if (g_backend) g_backend->SetMasterVolume(g_volume);
}
void AudioListener::SetBackend(IAudioBackend* backend) noexcept {
  g_backend = backend;
  // A new backend gets the volume right away, since it may have been set before the backend came.
  if (g_backend) g_backend->SetMasterVolume(g_volume);
}
IAudioBackend* AudioListener::backend() noexcept { return g_backend; }

void AudioSource::Awake() {
  // A repeated Awake keeps the channel it already has.
  if (channel_ < 0) channel_ = g_nextChannel++;
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  // Counted even when no backend or clip lets it sound.
  ++plays_;
  if (g_backend && !clip.empty()) g_backend->Play(clip, loop, channel_);
}

void AudioSource::Stop() {
  if (g_backend) g_backend->Stop(channel_);
}

}  // namespace engine
