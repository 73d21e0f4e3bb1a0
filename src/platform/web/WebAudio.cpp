#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "render/Artwork.h"
#include "render/Sounds.h"

EM_JS(void, slots_js_audio_clip, (const char* name, const unsigned char* bytes, int size),
      { Slots.audio.clip(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size).buffer); });
EM_JS(void, slots_js_play, (const char* name, int loop, int channel),
      { Slots.audio.play(UTF8ToString(name), loop != 0, channel); });
EM_JS(void, slots_js_stop, (int channel), { Slots.audio.stop(channel); });
EM_JS(void, slots_js_volume, (float v), { Slots.audio.volume(v); });

namespace slots::platform::web {

WebAudio::WebAudio() {
  std::vector<std::string> clips(render::kEffectClips.begin(), render::kEffectClips.end());
  for (std::string_view theme : render::kArtSets) clips.push_back(render::MusicClip(theme));
  for (const std::string& clip : clips) {
    const auto wav = render::SynthesizeWav(clip);
    if (!wav.empty()) slots_js_audio_clip(clip.c_str(), wav.data(), static_cast<int>(wav.size()));
  }
}

void WebAudio::Play(const std::string& clip, bool loop, int channelHint) {
  slots_js_play(clip.c_str(), loop ? 1 : 0, channelHint);
}
void WebAudio::Stop(int channelHint) { slots_js_stop(channelHint); }
void WebAudio::SetMasterVolume(float volume) { slots_js_volume(volume); }

}  // namespace slots::platform::web
