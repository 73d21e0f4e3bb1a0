// The spin cycle and auto-spin: press, hold and release of the spin button, the run of cycles,
// the timer of one cycle with its reel-stop windows, and the button's caption. What a cycle
// does at each of its moments (charge and pay, roll, stop a reel, settle) is asked of Steps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {
class Text;
}  // namespace engine

namespace slots {

class SpinGate;

class SpinCycle {
 public:
  // The moments of a cycle, in the order they come.
  class Steps {
   public:
    // Whether a run may go on (the shown balance is not negative).
    [[nodiscard]] virtual bool CanRun() = 0;
    // Charges and pays one spin; false when it was refused (nothing charged).
    virtual bool StartSpin() = 0;
    // Reels from `reel` (0-based) to the last show rolling symbols.
    virtual void Roll(std::int32_t reel) = 0;
    // A reel stops and shows its drawn cells.
    virtual void StopReel(std::size_t reel) = 0;
    // The end of the cycle: the spin settles on screen.
    virtual void Settle() = 0;
    // Right after the settle, once the spin is no longer pending.
    virtual void Settled() = 0;
    // Whether the spin's round is durable (its commit written, or known to have failed): the
    // last reel waits for it, so a result on screen is never one a crash could lose.
    [[nodiscard]] virtual bool Kept() { return true; }

   protected:
    ~Steps() = default;
  };

  // Scene fields.
  engine::Text* caption = nullptr;  // "SPIN" or "AUTO"
  engine::Text* hint = nullptr;     // what a tap does
  float spinTime = 0.5f;            // length of one cycle
  float reelStopInterval = 0.5f;    // time between two reel stops
  SpinGate* gate = nullptr;         // asked before each spin starts; may stay null

  // Cycle state.
  float timer = 0;                 // time left in the running cycle
  bool autoStart = false;          // a spin is to start on the next step
  bool timerON = false;            // a run is under way
  bool timerDelay = false;         // stop requested: the run ends with the current cycle
  bool btnTimerON = false;         // the button is held
  float btnPressedCount = 0;       // how long it has been held, on the real clock
  double btnPressedAt = 0;         // when the hold began, on the real clock
  bool reelroll = false;           // all reels roll (before reel 1 stops)
  std::array<bool, 5> reelStop{};  // per reel: its stop is still to be shown

  static void ResetBoolArray(std::array<bool, 5>& arr) noexcept { arr.fill(true); }

  // The button went down at `at` seconds of the real clock (engine::Runtime::realtime), the
  // clock the hold is timed on: slow or uneven frames neither stretch nor shorten it.
  void Press(double at) noexcept {
    btnTimerON = true;
    btnPressedAt = at;
    btnPressedCount = 0;
  }
  // The press was taken away before its release: neither a tap nor a hold follows it.
  void CancelHold() noexcept;
  // The release of a press that did not become a hold requests a spin; true when the run it
  // starts needs its stop timer ("StopSpin").
  bool Release();
  // The stop timer of a click ran out.
  void StopTimerElapsed() noexcept {
    if (timerON) timerDelay = true;
  }
  // A spin was refused: the run ends.
  void EndRun() noexcept { timerON = false; }

  // Stops every reel still rolling, settles the pending spin and ends the run.
  void Finish(Steps& steps);

  // One frame of dt seconds of game time at `now` on the real clock: the hold, the run, then
  // the caption.
  void Step(float dt, double now, Steps& steps);

  // An accepted spin is charged and paid but not yet settled on screen.
  [[nodiscard]] bool pending() const noexcept { return pending_; }

 private:
  void StepHold(double now);
  void StepRun(float dt, Steps& steps);
  void RunCycle(float dt, Steps& steps);
  void Stop(std::size_t reel, Steps& steps);
  void ShowTapAction();
  void ShowCaption(bool autoRun);

  bool pending_ = false;    // an accepted spin awaits its end-of-cycle settle
  bool autoRun_ = false;    // the run was started by a hold and no stop is requested
  bool stopShown_ = false;  // the button says "AUTO" / "Click to stop"
};

}  // namespace slots
