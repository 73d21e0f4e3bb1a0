// The game's sounds, synthesized in code as 16-bit mono PCM WAV files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace slots::render {

inline constexpr int kSampleRate = 22050;

// The WAV bytes of "spin", "reelstop", "win", "bgm_Evening", "bgm_Night", "bgm_DayRPG" or
// "bgm_menu" (the bgm clips loop seamlessly); empty for any other name. Deterministic.
[[nodiscard]] std::vector<std::uint8_t> SynthesizeWav(std::string_view clip);

}  // namespace slots::render
