/*
 * Turns the spin controller's free spin counters into two texts on the screen. Update notices an
 * award by comparing the running total with the one seen in the frame before, and starts a
 * countdown. Render draws what AwardText and CountText return, and an empty string hides that
 * piece.
 */
#include "scenes/FreeSpinsView.h"

#include "engine/Culture.h"
#include "engine/Runtime.h"
#include "scenes/Layout.h"
#include "scenes/Widgets.h"
#include "spin/SpinBtn.h"

namespace slots::ui {
namespace {

// The spin in its cycle is free: its log row, filled when it was charged, says so. Between a
// settle and the next spin the row at the counter does not exist yet.
bool FreeSpinRolling(const SpinBtn& s) {
  if (!s._timerON || s._betTimes < 0) return false;
  const auto row = static_cast<std::size_t>(s._betTimes);
  return row < s.outCSV.size() && s.outCSV[row].freespin.kind == SpinBtn::Odds::FreeSpinNote::Kind::FreeSpin;
}

}  // namespace

void FreeSpinsView::Start() {
  // Spins awarded before the view started count as seen, so they are not announced as new.
  if (spin) awardedSeen_ = spin->_freespinCount;
}

void FreeSpinsView::Update() {
  if (!spin) return;
  if (spin->_freespinCount > awardedSeen_) {
    // The difference is the size of the new award: a total going from 10 to 17 announces 7.
    award_ = spin->_freespinCount - awardedSeen_;
    awardLeft_ = awardSeconds;
  }
  awardedSeen_ = spin->_freespinCount;
  if (awardLeft_ > 0) awardLeft_ -= engine::Time::deltaTime();
}

std::string FreeSpinsView::AwardText() const {
  if (awardLeft_ <= 0 || award_ <= 0 || (wonAmount && !wonAmount->text.empty())) return {};
  return engine::Culture::Current().N0(award_) + (award_ == 1 ? " FREE SPIN WON!" : " FREE SPINS WON!");
}

std::string FreeSpinsView::CountText() const {
  if (!spin) return {};
  if (spin->times_FreeSpin > 0)
    return "FREE SPINS LEFT: " + engine::Culture::Current().N0(spin->times_FreeSpin);
  // With none left to count, the log row is what tells a last free spin still rolling from a paid
  // one.
  return FreeSpinRolling(*spin) ? "LAST FREE SPIN" : std::string();
}

void FreeSpinsView::Render(engine::IRenderBackend& b) const {
  if (const std::string award = AwardText(); !award.empty())
    b.DrawText(award, layout::FreeSpinAward(), 56, accent, engine::TextAlign::Center, true);
  if (const std::string count = CountText(); !count.empty()) {
    const engine::Rect badgeRect = layout::FreeSpinBadge();
    b.DrawRect(badgeRect, panel, badgeRect.h / 2, 0);
    b.DrawRect(badgeRect, accent, badgeRect.h / 2, 3);
    b.DrawText(count, {badgeRect.x + 12, badgeRect.y, badgeRect.w - 24, badgeRect.h}, 24, accent,
               engine::TextAlign::Center, true);
  }
}

}  // namespace slots::ui
