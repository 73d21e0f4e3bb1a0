/*
 * Synthesizes the game's sound effects and music loops from oscillators and noise, and returns
 * each as the bytes of a mono 16-bit WAV file. SynthesizeWav picks a builder by clip name; the
 * builder mixes samples into a Track, and Track::Wav clamps and encodes them. Music turns a Song,
 * a table of chords and melody notes, into a loop whose length comes from its chords. No state is
 * kept between calls, so a clip is computed afresh each time and comes out the same.
 */
#include "render/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

namespace slots::render {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRate = kSampleRate;

enum class Wave { Sine, Triangle, Soft, Bell };

// Phase counts cycles, not radians, and must not be wrapped to 0..1 by the caller: the 4.2 partial
// of Bell does not repeat after a whole cycle, so wrapping would make it jump.
double Oscillator(Wave w, double phase) {
  const double s = std::sin(kTwoPi * phase);
  switch (w) {
    case Wave::Sine:
      return s;
    case Wave::Triangle: {
      const double f = phase - std::floor(phase);
      // Runs from 1 at phase 0 through 0 at a quarter to -1 at a half. It starts at its peak, so
      // callers need an envelope that rises from zero to avoid a click.
      return 4 * std::abs(f - 0.5) - 1;
    }
    case Wave::Soft:  // a mellow square: odd harmonics, quickly falling
      return 0.8 * s + 0.25 * std::sin(3 * kTwoPi * phase) + 0.1 * std::sin(5 * kTwoPi * phase);
    case Wave::Bell:
      return 0.7 * s + 0.25 * std::sin(2 * kTwoPi * phase) + 0.12 * std::sin(4.2 * kTwoPi * phase);
  }
  return s;
}

// Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz and 81 gives 880 Hz.
double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A buffer of float samples; with wrap set, sound running past the end continues at the start,
// so a loop has no seam.
struct Track {
  std::vector<double> s;
  bool wrap = false;
  explicit Track(double seconds, bool loop = false)
      : s(static_cast<std::size_t>(seconds * kRate)), wrap(loop) {}

  // Mixes into what is already there, so notes can overlap. Without wrap, samples past the end are
  // dropped.
  void Add(std::size_t i, double v) {
    if (i < s.size())
      s[i] += v;
    else if (wrap && !s.empty())
      s[i % s.size()] += v;
  }

  // A note with a linear attack and an exponential decay lasting `length` seconds, then a
  // short release to silence.
  void Note(double start, double length, double hz, double amp, Wave w, double attack, double decay) {
    const double release = 0.05;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>((length + release) * kRate);
    for (std::size_t k = 0; k < count; ++k) {
      const double t = static_cast<double>(k) / kRate;
      // Here decay is a time constant: the level falls to about 37% every decay seconds after the
      // attack. An attack of 0 skips the ramp, so nothing is divided by zero.
      double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
      if (t > length) env *= std::max(0.0, 1 - (t - length) / release);
      Add(first + k, amp * env * Oscillator(w, hz * t));
    }
  }

  std::vector<std::uint8_t> Wav() const {
    const auto samples = static_cast<std::uint32_t>(s.size());
    const std::uint32_t dataBytes = samples * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) {
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(t[k]));
    };
    auto u32 = [&](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    auto u16 = [&](std::uint16_t v) {
      out.push_back(static_cast<std::uint8_t>(v & 0xff));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8 byte tag and size field, hence 36 of the 44 header bytes
    // plus the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(kSampleRate));
    u32(static_cast<std::uint32_t>(kSampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (double v : s) {
      // Overlapping notes can add up beyond 1, and without the clamp the conversion to 16 bits
      // would wrap into loud noise.
      const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
      u16(static_cast<std::uint16_t>(q));
    }
    return out;
  }
};

// Deterministic white noise in -1..1.
struct Noise {
  std::uint32_t state = 0x2545F491u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits are used because the low bits of such a generator repeat quickly. Dividing
    // by 2^23 gives 0 up to just under 2, then 1 is taken off.
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<std::uint8_t> Spin() {
  Track t(0.4);
  Noise n;
  double phase = 0, low = 0;
  const std::size_t count = t.s.size();
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(count);
    const double env = std::sin(std::numbers::pi * x) * (1 - 0.3 * x);
    // The pitch glides from 220 to about 920 Hz. Adding up the phase step by step keeps the wave
    // continuous while the frequency changes.
    phase += (220 + 700 * x * x) / kRate;
    low += (0.08 + 0.3 * x) * (n.Next() - low);  // noise through a rising low-pass: the whoosh
    t.s[i] = env * (0.22 * Oscillator(Wave::Triangle, phase) + 0.5 * low);
  }
  return t.Wav();
}

std::vector<std::uint8_t> ReelStop() {
  Track t(0.12);
  Noise n;
  double phase = 0;
  const std::size_t count = t.s.size();
  for (std::size_t i = 0; i < count; ++i) {
    const double sec = static_cast<double>(i) / kRate;
    // The pitch drops from 205 Hz towards 55 Hz while the thunk fades, and the noise click covers
    // only the first 6 ms.
    phase += (150 * std::exp(-sec * 18) + 55) / kRate;
    const double thunk = std::exp(-sec * 35) * std::sin(kTwoPi * phase);
    const double click = sec < 0.006 ? n.Next() * (1 - sec / 0.006) : 0;
    t.s[i] = 0.6 * thunk + 0.35 * click;
  }
  return t.Wav();
}

std::vector<std::uint8_t> Win() {
  Track t(1.1);
  constexpr std::array<int, 7> notes{72, 76, 79, 84, 88, 91, 96};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const double start = 0.09 * static_cast<double>(k);
    const double len = k + 1 == notes.size() ? 0.75 : 0.35;
    t.Note(start, len, MidiHz(notes[k]), 0.16, Wave::Bell, 0.004, k + 1 == notes.size() ? 0.3 : 0.15);
    // Slightly sharp of the octave, so it beats slowly against the bell's second harmonic: at note
    // 72, about 1.6 times a second.
    t.Note(start, len, MidiHz(notes[k]) * 2.003, 0.04, Wave::Sine, 0.004, 0.1);  // sparkle
  }
  return t.Wav();
}

// A loop: one chord per bar (pad and bass) under a melody of eighth notes (0 = rest).
struct Chord {
  int root;  // MIDI note of the bass
  bool minor;
};
struct Song {
  double bpm;
  std::vector<Chord> chords;
  std::vector<int> melody;  // 8 per bar
  Wave lead;
  double leadDecay;
  Wave pad;
};

std::vector<std::uint8_t> Music(const Song& song) {
  const double beat = 60.0 / song.bpm;
  const double bar = 4 * beat;
  // Only the chords set the length: four bars at 96 bpm are 4 * 2.5 = 10 seconds. A melody with
  // more than 8 entries per chord would wrap round and sound over the start.
  Track t(bar * static_cast<double>(song.chords.size()), true);
  for (std::size_t b = 0; b < song.chords.size(); ++b) {
    const Chord c = song.chords[b];
    const double at = bar * static_cast<double>(b);
    // The chord sits an octave above the bass: its root, a minor (15) or major (16) third, and the
    // fifth (19). Root 45 in minor gives 57, 60 and 64.
    for (int iv : {12, c.minor ? 15 : 16, 19})
      t.Note(at, bar * 0.95, MidiHz(c.root + iv), 0.035, song.pad, 0.25, 3.0);
    t.Note(at, beat * 1.8, MidiHz(c.root), 0.11, Wave::Triangle, 0.01, 0.6);
    t.Note(at + 2 * beat, beat * 1.8, MidiHz(c.root + 7), 0.08, Wave::Triangle, 0.01, 0.6);
  }
  for (std::size_t k = 0; k < song.melody.size(); ++k) {
    const int note = song.melody[k];
    if (note == 0) continue;
    // A note lasts until the next one starts.
    std::size_t next = k + 1;
    while (next < song.melody.size() && song.melody[next] == 0 && next - k < 4) ++next;
    // Entries are half a beat, and a note spans at most four. At 96 bpm a note followed by one
    // rest spans 0.625 s and is held for 0.5625 s, leaving a gap before the next.
    const double len = static_cast<double>(next - k) * beat / 2 * 0.9;
    // A release may run past the loop's end: the last note of MenuSong ends at 8.75 s in a loop of
    // about 8.73 s, and Track adds the rest to the start.
    t.Note(static_cast<double>(k) * beat / 2, len, MidiHz(note), 0.09, song.lead, 0.01, song.leadDecay);
  }
  return t.Wav();
}

Song EveningSong() {
  return {96,
          {{45, true}, {41, false}, {48, false}, {43, false}},
          {76, 0, 72, 74, 76, 0, 79, 76, 77, 0, 76, 72, 69, 0, 72, 0,
           79, 0, 76, 79, 84, 0, 79, 76, 74, 0, 71, 74, 79, 0, 74, 0},
          Wave::Triangle,
          0.35,
          Wave::Sine};
}
Song NightSong() {
  return {72,
          {{40, true}, {36, false}, {43, false}, {38, false}},
          {83, 0, 0, 79, 76, 0, 0, 0,  84, 0, 0,  79, 76, 0, 72, 0,
           79, 0, 0, 83, 86, 0, 0, 83, 81, 0, 78, 0,  74, 0, 0,  0},
          Wave::Bell,
          0.6,
          Wave::Sine};
}
Song DayRpgSong() {
  return {
      120,
      {{48, false}, {41, false}, {43, false}, {48, false}, {48, false}, {45, true}, {41, false}, {43, false}},
      {72, 72, 76, 79, 84, 0,  79, 76, 77, 0, 81, 0,  77, 76, 74, 72, 74, 74, 79, 83, 86, 0,
       83, 79, 84, 0,  79, 0,  72, 0,  0,  0, 76, 79, 84, 79, 76, 79, 84, 0,  81, 0,  76, 0,
       72, 76, 81, 0,  77, 81, 84, 81, 77, 0, 74, 0,  79, 0,  74, 0,  71, 74, 79, 0},
      Wave::Soft,
      0.25,
      Wave::Triangle};
}
Song MenuSong() {
  return {110,
          {{41, false}, {38, true}, {46, false}, {48, false}},
          {81, 0, 77, 0, 72, 77, 81, 84, 81, 0, 77, 0, 74, 0, 0,  0,
           82, 0, 77, 0, 74, 77, 82, 0,  79, 0, 76, 0, 72, 0, 76, 79},
          Wave::Bell,
          0.3,
          Wave::Sine};
}

}  // namespace

// The menu's clip name is lower case while other themes keep their spelling, as in "bgm_Night".
// The results must match the names SynthesizeWav compares, case included.
std::string MusicClip(std::string_view theme) {
  return theme == "Menu" ? "bgm_menu" : "bgm_" + std::string(theme);
}

std::vector<std::uint8_t> SynthesizeWav(std::string_view clip) {
  if (clip == "spin") return Spin();
  if (clip == "reelstop") return ReelStop();
  if (clip == "win") return Win();
  if (clip == "bgm_Evening") return Music(EveningSong());
  if (clip == "bgm_Night") return Music(NightSong());
  if (clip == "bgm_DayRPG") return Music(DayRpgSong());
  if (clip == "bgm_menu") return Music(MenuSong());
  // An unknown name gives no bytes at all, not a WAV header without samples, so callers can test
  // for empty.
  return {};
}

}  // namespace slots::render
