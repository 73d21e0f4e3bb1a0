// Components the scenes use to show what the game components decide: the lit reel cells and
// winning lines of a win, the big-win banner, the pay table, the rewarded-video overlay, the
// account summary of the menus, short notices, row layout and the scene's music.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "account/SaveLoad.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace slots {
class Payout;
class GameManager;
class RewardLineDraw;
class TextAnim;
class SpinBtn;
}  // namespace slots

namespace slots::ui {

// The cells lit by a win: for every pay line whose "L<i>" parameter is 1, its first 2 to 5
// cells ("C3".."C5" give the length), while "Blend" is above 0 (the stop routine ends it). Each
// lit cell gets a star badge as well as the light, so the win shows without telling colours
// apart; the light pulses gently (under two times a second), and holds still with reduced motion.
class WinCells : public engine::Component {
 public:
  engine::Animator* anim = nullptr;  // the icon controller; defaults to the one on this object
  engine::Color glow{255, 220, 90, 255};
  void Awake() override;
  // Which of the 15 reel images are lit now.
  [[nodiscard]] std::array<bool, 15> Lit() const;
  // The light's opacity at game time t.
  [[nodiscard]] static std::uint8_t GlowAlpha(double t, bool reducedMotion) noexcept;
  void Render(engine::IRenderBackend& b) const override;
  // The light pulses on the game clock while cells are lit (it holds still with reduced motion).
  [[nodiscard]] double NextFrameIn() const override;
};

// Starts the winning-line drawing when a win is announced and removes it when the next spin
// starts; shows the banner on a big win (ten times the stake or more).
class WinLines : public engine::Component {
 public:
  engine::Animator* icons = nullptr;  // the icon controller whose "L<i>" mark the won lines
  RewardLineDraw* lines = nullptr;
  TextAnim* banner = nullptr;
  SpinBtn* spin = nullptr;
  engine::AudioSource* spinSound = nullptr;  // played when a spin is accepted
  engine::AudioSource* winSound = nullptr;   // played when a win is announced
  void Update() override;

 private:
  int spins_ = 0;
  int wins_ = 0;
};

// The banner: "BIG WIN" and the amount while the banner controller's "Play" is on.
class Banner : public engine::Component {
 public:
  engine::Animator* anim = nullptr;
  const engine::Text* amount = nullptr;  // the won-amount label
  engine::Color color{255, 215, 80, 255};
  void Awake() override;
  void Render(engine::IRenderBackend& b) const override;
};

// The pay table of the machine, read from its evaluator after set-up: per symbol what five,
// four and three cells pay, the jackpot factors and the machine's features.
class PaytableView : public engine::Component {
 public:
  Payout* payout = nullptr;
  GameManager* hub = nullptr;
  std::vector<engine::SpritePtr> symbols;  // by sprite index
  engine::Color accent{255, 200, 60, 255};
  engine::Color panel{20, 20, 40, 240};
  std::string title;
  // The text lines of the overlay (symbol rows first); empty until the evaluator is set up.
  [[nodiscard]] std::vector<std::string> Rows() const;
  [[nodiscard]] std::vector<std::string> Features() const;
  // What a screen reader reads while the table is open: each symbol's row with its name, then
  // the features.
  [[nodiscard]] std::vector<std::string> SpokenLines() const;
  void OnEnable() override;
  void OnDisable() override;
  void Render(engine::IRenderBackend& b) const override;
};

// The full-screen picture of the rewarded video while the advertising service plays one:
// a countdown and a close control (the object `close`, active only while a video plays, sorted
// above the overlay). While the video plays the overlay is modal: nothing beneath it gets input.
class VideoOverlay : public engine::ModalLayer {
 public:
  engine::GameObject* close = nullptr;
  engine::Color accent{255, 200, 60, 255};
  void Update() override;
  void Render(engine::IRenderBackend& b) const override;
  [[nodiscard]] double NextFrameIn() const override { return playing_ ? 0.0 : engine::kNoFrame; }
  [[nodiscard]] bool showing() const noexcept { return playing_; }
  // Asks the service, not the last frame's picture: a tap that starts the video blocks the
  // events queued after it in the same frame.
  [[nodiscard]] bool Blocking() const override;

 private:
  bool playing_ = false;
  float left_ = 0;
};

// The player's chips and level in the menus, refreshed whenever the account changes.
class AccountView : public engine::Component {
 public:
  engine::Text* balance = nullptr;
  engine::Text* level = nullptr;
  engine::RadialProgress* progress = nullptr;
  void Update() override;

 private:
  std::int64_t shownBalance_ = -1;
  std::int32_t shownLevel_ = -1;
};

// A one-line notice that fades after a few seconds.
class Notice : public engine::Component {
 public:
  engine::Text* label = nullptr;
  float seconds = 3.0f;
  void Show(const std::string& text);
  void Update() override;
  [[nodiscard]] double NextFrameIn() const override {
    return left_ > 0 ? static_cast<double>(left_) : engine::kNoFrame;
  }

 private:
  float left_ = 0;
};

// What the player is told about the save file (a damaged file kept aside, saves that fail): each
// notice in turn as a panel over the scene for a few seconds. Takes no input.
class SaveNotices : public engine::Component {
 public:
  engine::Color accent{255, 200, 60, 255};
  float seconds = 8.0f;
  void Update() override;
  // A notice cut short by leaving the scene is handed back, to go on in the next scene.
  void OnDisable() override;
  void Render(engine::IRenderBackend& b) const override;
  [[nodiscard]] double NextFrameIn() const override {
    return notice_.title.empty() ? engine::kNoFrame
                                 : std::max(0.0, static_cast<double>(seconds - notice_.secondsShown));
  }
  // The notice on screen now; empty title when none.
  [[nodiscard]] const std::string& title() const noexcept { return notice_.title; }
  [[nodiscard]] const std::string& detail() const noexcept { return notice_.detail; }

 private:
  SaveNotice notice_;
};

// Lays the children of its object out in one row, centred, each a square.
class RowLayout : public engine::Component {
 public:
  float size = 80.0f;  // the squares' side, where the row fits its rectangle; smaller where not
  float gap = 10.0f;
  void Start() override;
  // Again whenever the layout moves the row.
  void Update() override;
  void Apply();

 private:
  engine::Rect laidOut_;
};

// The collection machine's quests: each symbol group's running sum against the sum that pays
// its award, as three bars.
class QuestBars : public engine::Component {
 public:
  const Payout* payout = nullptr;
  // The spin controller: while its spin is pending the bars keep the counts of the last settled
  // spin, so they tell nothing before the reels do.
  const SpinBtn* spin = nullptr;
  std::array<std::string, 3> names{"Treasure", "Arms", "Supplies"};
  engine::Color fill{255, 200, 60, 255};
  engine::Color text{255, 255, 255, 255};
  // "Treasure 12/40" and the like, in group order.
  [[nodiscard]] std::array<std::string, 3> Captions() const;
  void Update() override;
  void Render(engine::IRenderBackend& b) const override;

 private:
  std::array<std::int32_t, 3> shown_{};
};

// Stops the scene's looping music when the scene goes away.
class SceneMusic : public engine::Component {
 public:
  engine::AudioSource* music = nullptr;
  void OnDisable() override;
};

}  // namespace slots::ui
