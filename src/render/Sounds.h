// The game's sounds, synthesized in code as 16-bit mono PCM WAV files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slots::render {

inline constexpr int kSampleRate = 22050;

// The WAV bytes of "spin", "reelstop", "win", "bgm_Evening", "bgm_Night", "bgm_DayRPG" or
// "bgm_menu" (the bgm clips loop seamlessly); empty for any other name. Deterministic.
[[nodiscard]] std::vector<std::uint8_t> SynthesizeWav(std::string_view clip);

// The sound effects, and the music of a theme: "bgm_<theme>", "bgm_menu" for the menu's.
inline constexpr std::array<std::string_view, 3> kEffectClips{"spin", "reelstop", "win"};
[[nodiscard]] std::string MusicClip(std::string_view theme);

}  // namespace slots::render
