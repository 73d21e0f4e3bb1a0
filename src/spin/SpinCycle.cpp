#include "spin/SpinCycle.h"

#include <cmath>

#include "engine/Runtime.h"
#include "engine/UI.h"
#include "spin/SettledSpin.h"

namespace slots {
namespace {

void SetLabel(engine::Text* label, const char* text) {
  if (label) label->text = text;
}

}  // namespace

void SpinCycle::CancelHold() noexcept {
  btnTimerON = false;
  btnPressedCount = 0;
}

void SpinCycle::ShowCaption(bool autoRun) {
  engine::Screen::sleepTimeout = autoRun ? engine::Screen::NeverSleep : engine::Screen::SystemSetting;
  SetLabel(caption, autoRun ? "AUTO" : "SPIN");
  SetLabel(hint, autoRun ? "Click to stop" : "Click to spin, hold for auto.");
}

bool SpinCycle::Release() {
  if (!btnTimerON) return false;  // the hold already switched to auto-spin
  ShowCaption(false);
  autoRun_ = false;
  stopShown_ = false;
  autoStart = true;
  bool startTimer = false;
  if (timerON) {
    timerDelay = true;
  } else {
    timerON = true;
    timerDelay = false;
    startTimer = true;
  }
  btnPressedCount = 0;
  btnTimerON = false;
  return startTimer;
}

void SpinCycle::Step(float dt, double now, Steps& steps) {
  StepHold(now);
  StepRun(dt, steps);
  ShowTapAction();
}

void SpinCycle::StepHold(double now) {
  if (!btnTimerON) return;
  btnPressedCount = static_cast<float>(now - btnPressedAt);
  if (btnPressedCount < 1.5f) return;
  if (!timerON) {
    autoStart = true;
    timerON = true;
    timerDelay = false;
    autoRun_ = true;
  }
  // A hold during a clicked spin leaves its stop requested: the button keeps saying SPIN.
  if (autoRun_) {
    ShowCaption(true);
    stopShown_ = true;
  }
  btnTimerON = false;
  btnPressedCount = 0;
}

// The caption and hint say what a tap does now: stop a running auto-spin, or spin. An auto-spin
// that ends without a tap (a refused spin, a negative balance) goes back to SPIN and lets the
// screen sleep again.
void SpinCycle::ShowTapAction() {
  if (!timerON || timerDelay) autoRun_ = false;
  if (autoRun_ == stopShown_) return;
  stopShown_ = autoRun_;
  ShowCaption(autoRun_);
}

void SpinCycle::StepRun(float dt, Steps& steps) {
  if (!timerON) return;
  if (!steps.CanRun()) {
    timerON = false;
    return;
  }
  if (!timerDelay && autoStart) {
    if (gate && gate->HoldSpin()) return;  // paused between spins
    pending_ = steps.StartSpin();
    ResetBoolArray(reelStop);
    timer = spinTime;
    autoStart = false;
    reelroll = true;
    return;
  }
  RunCycle(dt, steps);
}

void SpinCycle::RunCycle(float dt, Steps& steps) {
  // A stop request that arrives after the settle (or after a refused spin) ends the run
  // without settling anything again.
  if (!pending_) {
    timerON = false;
    return;
  }
  timer -= dt;
  const float i = reelStopInterval;
  // Held just before the last reel's stop until the round is kept; normally it already is.
  if (reelStop[4] && timer <= i + 1.0f && !steps.Kept()) timer = std::nextafter(i + 1.0f, 2.0f * i + 1.0f);
  const float t = timer;
  if (reelroll) steps.Roll(0);

  // Which window t is in: reels 1..5, 6 after the fifth window, 7 the end, 0 before reel 1.
  std::size_t stage = 0;
  if (4.0f * i + 1.0f < t && t <= 5.0f * i + 1.0f)
    stage = 1;
  else if (3.0f * i + 1.0f < t && t <= 4.0f * i + 1.0f)
    stage = 2;
  else if (2.0f * i + 1.0f < t && t <= 3.0f * i + 1.0f)
    stage = 3;
  else if (i + 1.0f < t && t <= 2.0f * i + 1.0f)
    stage = 4;
  else if (1.0f < t && t <= i + 1.0f)
    stage = 5;
  else if (t <= 0.0f)
    stage = 7;
  else if (t <= 1.0f)
    stage = 6;

  // A frame that jumped past earlier windows still stops those reels first, in order.
  const std::size_t earlier = stage >= 6 ? 5 : (stage >= 1 ? stage - 1 : 0);
  for (std::size_t r = 0; r < earlier; ++r)
    if (reelStop[r]) Stop(r, steps);

  switch (stage) {
    case 1:
      if (reelStop[0]) Stop(0, steps);
      steps.Roll(1);
      reelroll = false;
      break;
    case 2:
    case 3:
    case 4:
      if (reelStop[stage - 1]) Stop(stage - 1, steps);
      steps.Roll(static_cast<std::int32_t>(stage));
      break;
    case 5:
      if (reelStop[4]) Stop(4, steps);
      break;
    case 7:
      steps.Settle();
      pending_ = false;
      steps.Settled();
      if (timerDelay)
        timerON = false;
      else
        autoStart = true;
      break;
    default:
      break;
  }
}

void SpinCycle::Finish(Steps& steps) {
  timerON = false;
  autoStart = false;
  if (!pending_) return;
  for (std::size_t r = 0; r < reelStop.size(); ++r)
    if (reelStop[r]) Stop(r, steps);
  steps.Settle();
  pending_ = false;
  steps.Settled();
}

void SpinCycle::Stop(std::size_t reel, Steps& steps) {
  reelStop[reel] = false;
  if (reel == 0) reelroll = false;
  steps.StopReel(reel);
}

}  // namespace slots
