#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "render/Sounds.h"

namespace slots::platform {
namespace {

// A source's channel hint picks a mixer channel; hints grow with every scene, so they wrap.
int ChannelFor(int hint) { return hint < 0 ? -1 : hint % SdlAudio::kChannels; }

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Debug::Warn(std::string("sound off: no audio (") + SDL_GetError() + ")");
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    engine::Debug::Warn(std::string("sound off: cannot open the audio device (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
  SetMasterVolume(volume_);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  const auto wav = render::SynthesizeWav(clip);
  if (wav.empty()) {
    engine::Debug::Log("no sound named " + clip);
  } else {
    // The mixer converts the clip into its own buffer, so the bytes need not outlive the call.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) engine::Debug::Warn("cannot decode sound " + clip + ": " + Mix_GetError());
  }
  chunks_.emplace(clip, chunk);
  return chunk;
}

void SdlAudio::Play(const std::string& clip, bool loop, int channelHint) {
  if (!open_) return;
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(ChannelFor(channelHint), chunk, loop ? -1 : 0);
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void SdlAudio::Stop(int channelHint) {
  if (open_ && channelHint >= 0) Mix_HaltChannel(ChannelFor(channelHint));
}

void SdlAudio::SetMasterVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Music plays on a channel like every other sound, so this silences it as well.
  if (open_) Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

}  // namespace slots::platform
