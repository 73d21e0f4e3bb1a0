#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/Artwork.h"
#include "render/Sounds.h"

EM_JS(void, slots_js_audio_clip, (const char* name, const unsigned char* bytes, int size),
      { Slots.audio.clip(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size).buffer); });
EM_JS(void, slots_js_audio_names, (const char* names), { Slots.audio.names(UTF8ToString(names)); });
EM_JS(void, slots_js_play, (const char* name, int loop, int channel),
      { Slots.audio.play(UTF8ToString(name), loop != 0, channel); });
EM_JS(void, slots_js_stop, (int channel), { Slots.audio.stop(channel); });
EM_JS(void, slots_js_volume, (float v), { Slots.audio.volume(v); });

namespace slots::platform::web {

WebAudio::WebAudio() {
  std::string names;
  for (std::string_view clip : render::kEffectClips) names.append(clip).push_back('\n');
  for (std::string_view theme : render::kArtSets) names.append(render::MusicClip(theme)).push_back('\n');
  slots_js_audio_names(names.c_str());
}

void WebAudio::Play(const std::string& clip, bool loop, int channelHint) {
  slots_js_play(clip.c_str(), loop ? 1 : 0, channelHint);
}
void WebAudio::Stop(int channelHint) { slots_js_stop(channelHint); }
void WebAudio::SetMasterVolume(float volume) { slots_js_volume(volume); }

}  // namespace slots::platform::web

// The clip's sound, synthesized now and handed to the page (Slots.audio.clip); the page asks
// for one clip a task once sound may play, so no start-up or first touch waits for them all.
extern "C" EMSCRIPTEN_KEEPALIVE void slots_audio_synthesize(const char* clip) {
  const auto wav = slots::render::SynthesizeWav(clip ? clip : "");
  if (!wav.empty()) slots_js_audio_clip(clip, wav.data(), static_cast<int>(wav.size()));
}
