/*
 * Turns the state of the game components into what the scenes draw and announce. Most parts poll:
 * Update compares a source (a sound's play count, the account, the video service) with a
 * remembered value, and Render draws from what was kept. The win displays share the icon
 * animator's parameters, where "L0" to "L24" mark won lines, "C3" to "C5" their length and "Blend"
 * whether the win is still showing. The pay table instead derives its text afresh from the
 * evaluator on each call, and the notices run down on frame time.
 */
#include "scenes/SceneParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "a11y/Announcer.h"
#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "ads/RewardedVideoService.h"
#include "core/FreeSpins.h"
#include "engine/Culture.h"
#include "engine/Runtime.h"
#include "payout/Payout.h"
#include "presentation/RewardLineDraw.h"
#include "presentation/TextAnim.h"
#include "scenes/Layout.h"
#include "scenes/Widgets.h"
#include "settings/Settings.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots::ui {
namespace {

// How many cells of a lit line the length parameters call for: 2 unless "C3".."C5" say more.
int LitLength(const engine::Animator& a) {
  // Tested from the longest down, so if both "C3" and "C5" are set the answer is 5.
  if (a.GetFloat("C5") > 0.5f) return 5;
  if (a.GetFloat("C4") > 0.5f) return 4;
  if (a.GetFloat("C3") > 0.5f) return 3;
  return 2;
}

std::string LineParam(int i) { return std::string(1, 'L').append(std::to_string(i)); }

}  // namespace

void WinCells::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
}

std::array<bool, 15> WinCells::Lit() const {
  std::array<bool, 15> lit{};
  // "Blend" at 0 turns all cells off even if line parameters are still set from the last win.
  if (!anim || anim->GetFloat("Blend") <= 0.0f) return lit;
  const int n = LitLength(*anim);
  for (int line = 0; line < 25; ++line) {
    if (anim->GetFloat(LineParam(line)) < 0.5f) continue;
    // The pay line table numbers cells from 1, so an entry of 15 sets lit[14]. Winning lines that
    // cross share a cell, which is simply set twice.
    for (int k = 0; k < n; ++k)
      lit[static_cast<std::size_t>(
          layout::kPayLines[static_cast<std::size_t>(line)][static_cast<std::size_t>(k)] - 1)] = true;
  }
  return lit;
}

std::uint8_t WinCells::GlowAlpha(double t, bool reducedMotion) noexcept {
  // A soft pulse from the game clock, 9 radians a second (1.4 pulses); none with reduced motion.
  const float pulse = reducedMotion ? 0.5f : 0.5f + 0.5f * std::sin(static_cast<float>(t) * 9.0f);
  // The pulse runs from 0 to 1, so the opacity swings between 40 and 90; the fixed 0.5 of reduced
  // motion gives a steady 65.
  return static_cast<std::uint8_t>(40 + 50 * pulse);
}

void WinCells::Render(engine::IRenderBackend& b) const {
  const auto lit = Lit();
  const std::uint8_t alpha = GlowAlpha(engine::Time::time(), PlayerSettings::ReducedMotion());
  for (int i = 0; i < 15; ++i) {
    if (!lit[static_cast<std::size_t>(i)]) continue;
    const engine::Rect r = layout::CellRect(i);
    b.DrawRect({r.x - 4, r.y - 4, r.w + 8, r.h + 8}, WithAlpha(glow, alpha), 20, 0);
    b.DrawRect({r.x - 3, r.y - 3, r.w + 6, r.h + 6}, glow, 18, 5.0f);
    // The badge: a white star on a dark disc in the top right corner.
    const engine::Rect badge{r.x + r.w - 40, r.y - 6, 46, 46};
    b.DrawRect(badge, engine::Color{20, 16, 30, 235}, 23, 0);
    b.DrawRect(badge, engine::Color{255, 255, 255, 255}, 23, 2.5f);
    b.DrawText("\u2605", badge, 30, engine::Color{255, 255, 255, 255}, engine::TextAlign::Center, true);
  }
}

double WinCells::NextFrameIn() const {
  if (PlayerSettings::ReducedMotion()) return engine::kNoFrame;
  const auto lit = Lit();
  // 0.0 asks for another frame at once, because the pulse changes with the clock; with nothing lit
  // the picture stays the same and no frame is requested.
  return std::find(lit.begin(), lit.end(), true) != lit.end() ? 0.0 : engine::kNoFrame;
}

void WinLines::Update() {
  // The play count serves as an event signal: a value other than the remembered one means a spin
  // was accepted since the last Update. This is handled before the win sound, so if both changed
  // in one frame the old lines are cleared before the new ones are drawn.
  if (spinSound && spinSound->playCount() != spins_) {
    spins_ = spinSound->playCount();
    if (lines) lines->Clear();
  }
  if (winSound && winSound->playCount() != wins_) {
    wins_ = winSound->playCount();
    if (lines && icons) {
      std::array<bool, 25> won{};
      for (int i = 0; i < 25; ++i) won[static_cast<std::size_t>(i)] = icons->GetFloat(LineParam(i)) > 0.5f;
      lines->ShowWinningLines(won, layout::kPayLines);
    }
    // The payout is measured against the whole stake, not the line bet: a bet of 4 over 25 lines
    // is a stake of 100.
    if (banner && spin && WinClass(spin->payout, spin->bet * 25) >= 2) banner->PlayAnim();
  }
}

void Banner::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
}

std::array<std::string, 3> QuestBars::Captions() const {
  std::array<std::string, 3> out;
  if (!payout) return out;
  const auto& c = engine::Culture::Current();
  for (std::size_t g = 0; g < 3; ++g)
    out[g] = names[g] + " " + c.N0(shown_[g]) + "/" + c.N0(Payout::kCollectionThreshold[g]);
  return out;
}

void QuestBars::Update() {
  // While a cycle is pending the old counts stay. Without a spin controller the bars follow the
  // evaluator on every frame.
  if (!payout || (spin && spin->cyclePending())) return;
  for (std::size_t g = 0; g < 3; ++g) shown_[g] = payout->CollectionSum(static_cast<std::int32_t>(g));
}

void QuestBars::Render(engine::IRenderBackend& b) const {
  if (!payout) return;
  const engine::Rect r = gameObject().rect;
  const auto captions = Captions();
  // Three equal bars with two gaps: a width of 624 leaves 600, so each bar is 200 wide.
  const float gap = 12, w = (r.w - 2 * gap) / 3;
  for (std::size_t g = 0; g < 3; ++g) {
    const engine::Rect bar{r.x + static_cast<float>(g) * (w + gap), r.y, w, r.h};
    // Clamped because a sum beyond its threshold would otherwise draw the fill past the end of the
    // bar.
    const float share = std::clamp(
        static_cast<float>(shown_[g]) / static_cast<float>(Payout::kCollectionThreshold[g]), 0.0f, 1.0f);
    b.DrawRect(bar, engine::Color{0, 0, 0, 160}, r.h / 2, 0);
    // The fill is at least as wide as the bar is high, since its corner radius is half the height
    // and a narrower one could not keep its round ends. A share of 0 draws no fill.
    if (share > 0) b.DrawRect({bar.x, bar.y, std::max(r.h, bar.w * share), bar.h}, fill, r.h / 2, 0);
    b.DrawRect(bar, fill, r.h / 2, 2);
    b.DrawText(captions[g], bar, r.h * 0.6f, text, engine::TextAlign::Center, true);
  }
}

void Banner::Render(engine::IRenderBackend& b) const {
  // The animator's "Play" flag alone decides whether the banner is visible; no state is kept here.
  if (!anim || !anim->GetBool("Play")) return;
  const engine::Rect r = gameObject().rect;
  b.DrawRect(r, engine::Color{40, 10, 60, 255}, 28, 0);
  b.DrawRect(r, color, 28, 5);
  b.DrawText("BIG WIN", {r.x, r.y + r.h * 0.06f, r.w, r.h * 0.46f}, r.h * 0.4f, color,
             engine::TextAlign::Center, true);
  if (amount && !amount->text.empty())
    b.DrawText(amount->text, {r.x, r.y + r.h * 0.52f, r.w, r.h * 0.42f}, r.h * 0.34f,
               engine::Color{255, 255, 255, 255}, engine::TextAlign::Center, true);
}

std::vector<std::string> PaytableView::Rows() const {
  std::vector<std::string> rows;
  if (!payout || payout->mp_Hit5.empty()) return rows;
  const auto& c = engine::Culture::Current();
  for (std::size_t i = 0; i < payout->mp_Hit5.size(); ++i) {
    // The three pay tables may differ in length; an entry beyond the end of one reads as 0.
    const auto at = [&](const std::vector<std::int32_t>& t) { return i < t.size() ? t[i] : 0; };
    // The first nine entries are listed even if they pay nothing, which keeps row number and entry
    // number equal there. Later entries appear only if some length pays, so from 9 on the two can
    // differ.
    if (i >= 9 && at(payout->mp_Hit5) == 0 && at(payout->mp_Hit4) == 0 && at(payout->mp_Hit3) == 0) continue;
    std::string row = "5x " + c.N0(at(payout->mp_Hit5)) + "   4x " + c.N0(at(payout->mp_Hit4)) + "   3x " +
                      c.N0(at(payout->mp_Hit3));
    if (i == 8) row += "   2x 1";
    // The prefix goes in front, so a mixed row no longer starts with "5x"; SpokenLines relies on
    // that start to tell single symbols from mixes.
    if (i == 9) row = "mix of jackpot symbols: " + row;
    if (i == 10) row = "mix of low symbols: " + row;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> PaytableView::Features() const {
  std::vector<std::string> f;
  if (!payout) return f;
  const auto& c = engine::Culture::Current();
  for (std::size_t j = 0; j < core::kFactorJackpots.size(); ++j) {
    const float factor = payout->mp_Jackpot[j];
    if (factor <= 0) continue;
    // Each factor jackpot refers to one entry of the five-cell table. The line shows factor and
    // base unmultiplied: 2.5 and 400 read as "2.5 x 400".
    const std::size_t entry = core::kFactorEntries[j];
    const std::int32_t base = entry < payout->mp_Hit5.size() ? payout->mp_Hit5[entry] : 0;
    f.push_back(std::string(core::JackpotName(core::kFactorJackpots[j])) + " jackpot: five on a line add " +
                c.General(factor) + " x " + c.N0(base));
  }
  if (hub && hub->IsScatter) {
    const std::string who =
        hub->ScatterIndex == 1 ? "wilds" : "scatters (" + std::to_string(hub->ScatterIndex) + ")";
    // In star mode one award is quoted for three or more; otherwise three, four and five cells
    // each have their own.
    if (hub->IsStar)
      f.push_back("Free spins: 3 or more " + who + " anywhere give " +
                  std::to_string(FreeSpinAward(3, true)));
    else
      f.push_back("Free spins: 3 / 4 / 5 " + who + " anywhere give " +
                  std::to_string(FreeSpinAward(3, false)) + " / " + std::to_string(FreeSpinAward(4, false)) +
                  " / " + std::to_string(FreeSpinAward(5, false)));
  }
  if (payout->_isCollection)
    f.push_back("Quests: winning lines fill the three symbol groups; a full group pays " +
                c.N0(payout->_collectionPay[0]) + " / " + c.N0(payout->_collectionPay[1]) + " / " +
                c.N0(payout->_collectionPay[2]) + " chips");
  if (payout->_isLongIcon)
    f.push_back("Long icon: six covered reels pay 6 x " + c.N0(payout->LongIconReward_));
  if (payout->_isCountMode) f.push_back("Count mode: symbols are counted over the whole grid");
  if (payout->_isStar)
    f.push_back("Stars: 3 to 9 stars on the grid add up to " +
                c.N0(payout->mp_star.empty() ? 0 : payout->mp_star.back()));
  f.push_back("Wins multiply the bet per line; only the longest winning length pays");
  return f;
}

std::vector<std::string> PaytableView::SpokenLines() const {
  static constexpr const char* kNames[] = {"Collosal symbol", "Monster symbol", "Mega symbol",
                                           "Symbol 7",        "Symbol 11",      "Symbol 13",
                                           "Symbol 17",       "Symbol 19",      "Symbol 23"};
  std::vector<std::string> out{"Wild: stands for every symbol"};
  const auto rows = Rows();
  // Names go by row position, which works because Rows never skips the first nine entries.
  // Changing that skip would attach names to the wrong rows.
  for (std::size_t k = 0; k < rows.size(); ++k)
    out.push_back(k < std::size(kNames) && rows[k].starts_with("5x") ? std::string(kNames[k]) + ": " + rows[k]
                                                                     : rows[k]);
  for (auto& f : Features()) out.push_back(std::move(f));
  return out;
}

// Show and Hide must use the same title, as it is what ties the closing call to the panel that was
// opened.
void PaytableView::OnEnable() { a11y::ReadablePanel::Show({"Pay table", SpokenLines()}); }
void PaytableView::OnDisable() { a11y::ReadablePanel::Hide("Pay table"); }

void PaytableView::Render(engine::IRenderBackend& b) const {
  b.DrawRect(gameObject().rect, engine::Color{0, 0, 0, 170}, 0, 0);
  // Tall in portrait: the symbols' rows, then the features. Wide in landscape: the rows on the
  // left, the features on the right.
  const engine::Rect card = layout::OverlayCard();
  const bool wide = card.w > card.h;
  b.DrawRect(card, panel, 30, 0);
  b.DrawRect(card, accent, 30, 4);
  b.DrawText("PAY TABLE" + (title.empty() ? std::string() : "  -  " + title),
             {card.x, card.y + (wide ? 10 : 16), card.w, 56}, 40, accent, engine::TextAlign::Center, true);
  const auto rows = Rows();
  const float top = card.y + (wide ? 72 : 84);
  float y = top;
  const engine::Rect column = wide ? engine::Rect{card.x, top, card.w / 2, card.h} : card;
  // Landscape shares the height above the 56-unit footer among the rows plus one for the wild.
  // With a card 700 high at y 0, top is 72, and ten rows give 572 / 11 = 52 each; 64 is the upper
  // limit. Portrait uses one of two fixed heights.
  const float rowH = wide
                         ? std::min(64.0f, (card.y + card.h - 56 - top) / static_cast<float>(rows.size() + 1))
                         : (rows.size() > 9 ? 58.0f : 64.0f);
  const engine::Color white{255, 255, 255, 255};
  // Sprite 1 is the wild, which has no pay entry and so gets its own line ahead of the rows.
  if (symbols.size() > 1 && symbols[1]) {
    b.DrawSprite(*symbols[1], {column.x + 28, y, rowH - 6, rowH - 6}, 1);
    b.DrawText("WILD: stands for every symbol", {column.x + 28 + rowH + 8, y, column.w - rowH - 64, rowH - 6},
               26, white, engine::TextAlign::Left, true);
    y += rowH;
  }
  std::size_t shown = 0;
  for (std::size_t i = 0; i < payout->mp_Hit5.size() && shown < rows.size(); ++i) {
    const auto at = [&](const std::vector<std::int32_t>& t) { return i < t.size() ? t[i] : 0; };
    // Must stay the same test as in Rows: `shown` indexes the texts built there, and a differing
    // skip would put texts beside the wrong pictures.
    if (i >= 9 && at(payout->mp_Hit5) == 0 && at(payout->mp_Hit4) == 0 && at(payout->mp_Hit3) == 0) continue;
    b.DrawRect({column.x + 20, y - 2, column.w - 40, rowH - 2},
               engine::Color{255, 255, 255, static_cast<std::uint8_t>(shown % 2 ? 10 : 22)}, 12, 0);
    // Pay entry 0 belongs to sprite 2, entry 8 to sprite 10. Entries from 9 on are mixes of
    // symbols and get no picture.
    const std::size_t sprite = i + 2;
    if (i < 9 && sprite < symbols.size() && symbols[sprite])
      b.DrawSprite(*symbols[sprite], {column.x + 28, y, rowH - 6, rowH - 6}, 1);
    b.DrawText(rows[shown], {column.x + 28 + rowH + 8, y, column.w - rowH - 64, rowH - 6}, 28, white,
               engine::TextAlign::Left, i < 3);
    y += rowH;
    ++shown;
  }
  // Each feature in a box two lines tall, so a long one wraps instead of shrinking.
  const engine::Rect notes = wide ? engine::Rect{card.x + card.w / 2, top, card.w / 2, card.h} : card;
  // In landscape the features start again at the top of the right half; in portrait they go on
  // below the last row.
  y = wide ? top : y + 10;
  for (const auto& line : Features()) {
    b.DrawText(line, {notes.x + 32, y, notes.w - 64, 60}, 24, accent, engine::TextAlign::Left, false);
    y += wide ? 74 : 60;
  }
  b.DrawText("tap anywhere to close", {card.x, card.y + card.h - 48, card.w, 36}, 24,
             engine::Color{200, 200, 200, 255}, engine::TextAlign::Center, false);
}

namespace {
// The service's video, if this scene asked for it: one shown from a scene that was left goes
// on unseen and is never put over another scene.
VideoState OwnVideo() {
  const VideoState v = Ads().Video();
  // An empty state stands for "nothing to show", so callers need no second check of who asked for
  // the video.
  return v.playing && AdManager::Showing() ? v : VideoState{};
}
}  // namespace

void VideoOverlay::Update() {
  const VideoState v = OwnVideo();
  playing_ = v.playing;
  left_ = v.secondsLeft;
  // The control is switched only when its state differs from the video's, not on every frame.
  if (close && close->activeSelf() != playing_) close->SetActive(playing_);
}

bool VideoOverlay::Blocking() const { return OwnVideo().playing; }

void VideoOverlay::Render(engine::IRenderBackend& b) const {
  if (!playing_) return;
  const engine::Rect screen = layout::Current().Whole();
  b.DrawRect(screen, engine::Color{8, 8, 16, 248}, 0, 0);
  const engine::Rect player = layout::VideoPicture();
  b.DrawRect(player, engine::Color{30, 34, 60, 255}, 24, 0);
  b.DrawRect(player, accent, 24, 3);
  // A play mark and a sweeping progress ring, so the stand-in video visibly runs.
  const engine::Vec2 c{player.x + player.w / 2, player.y + player.h / 2 - 20};
  const float t = static_cast<float>(engine::Time::time());
  b.DrawArc(c, 110, 0, 6.2831853f, 10, engine::Color{255, 255, 255, 40});
  // An arc of 2 radians turning at 3 radians a second, about 2.1 seconds a round. It only shows
  // that time passes; the countdown below tells how much is left.
  b.DrawArc(c, 110, t * 3.0f, t * 3.0f + 2.0f, 10, accent);
  b.DrawText("AD", {c.x - 100, c.y - 50, 200, 100}, 80, engine::Color{255, 255, 255, 230},
             engine::TextAlign::Center, true);
  b.DrawText("Rewarded video - free chips at the end", {player.x, player.y + player.h - 90, player.w, 50}, 28,
             engine::Color{255, 255, 255, 255}, engine::TextAlign::Center, false);
  // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is used up.
  const int secs = static_cast<int>(std::ceil(std::max(0.0f, left_)));
  b.DrawText("Reward in " + std::to_string(secs) + " s", layout::VideoCountdown(), 44, accent,
             engine::TextAlign::Center, true);
}

void AccountView::Update() {
  const Level& lv = Game::current().lv;
  // The remembered balance and level start at -1, so a first value of 0 still counts as a change
  // and is written. The text is rebuilt only on a change.
  if (balance && lv.Balance() != shownBalance_) {
    shownBalance_ = lv.Balance();
    balance->text = "Your Chips: " + engine::Culture::Current().N0(static_cast<double>(shownBalance_));
  }
  if (level && lv.lv_current != shownLevel_) {
    shownLevel_ = lv.lv_current;
    level->text = std::to_string(lv.lv_current);
  }
  if (progress) progress->SetValue(lv.Progress() * 100.0f);  // the ring takes a percentage
}

void Notice::Show(const std::string& text) {
  if (label) label->text = text;
  // A new notice replaces the one on screen and gets the full time, whatever was left of the old
  // one.
  left_ = seconds;
  a11y::Announcer::Say(text);  // heard as well as seen
}

void Notice::Update() {
  if (left_ <= 0) return;
  left_ -= engine::Time::deltaTime();
  // Reached only on the frame where the time runs out, because later frames return above; the
  // label is cleared once and then left alone.
  if (left_ <= 0 && label) label->text.clear();
}

void SaveNotices::Update() {
  if (!notice_.title.empty()) {
    notice_.secondsShown += engine::Time::deltaTime();
    // The current notice keeps its place until its time is up. On the frame it expires the code
    // falls through, so the next one can follow without a gap.
    if (notice_.secondsShown < seconds) return;
    notice_ = {};
  }
  // Save notices go first. A settings notice is taken only when no save notice is waiting, so it
  // stays queued rather than being taken and lost.
  if (auto n = SaveLoad::TakeNotice())
    notice_ = std::move(*n);
  else if (auto text = PlayerSettings::TakeNotice())
    notice_ = {"Settings", std::move(*text)};
}

void SaveNotices::OnDisable() {
  // The exchange empties the local notice as it hands it back, so it is not held in two places.
  // The seconds already shown travel with it, and a settings notice goes back by this same route.
  if (!notice_.title.empty()) SaveLoad::ReturnNotice(std::exchange(notice_, {}));
}

void SaveNotices::Render(engine::IRenderBackend& b) const {
  if (notice_.title.empty()) return;
  const engine::Rect r = gameObject().rect;
  b.DrawRect(r, engine::Color{12, 12, 24, 250}, 20, 0);
  b.DrawRect(r, accent, 20, 3);
  b.DrawText(notice_.title, {r.x + 20, r.y + 8, r.w - 40, 40}, 30, accent, engine::TextAlign::Center, true);
  b.DrawText(notice_.detail, {r.x + 20, r.y + 48, r.w - 40, r.h - 56}, 22, engine::Color{255, 255, 255, 255},
             engine::TextAlign::Center, false);
}

void RowLayout::Start() { Apply(); }

void RowLayout::Update() {
  const engine::Rect r = gameObject().rect;
  // Only a moved or resized row triggers a new layout. After adding children or changing size or
  // gap with the rectangle unchanged, Apply has to be called directly.
  if (r.x != laidOut_.x || r.y != laidOut_.y || r.w != laidOut_.w || r.h != laidOut_.h) Apply();
}

void RowLayout::Apply() {
  auto& o = gameObject();
  laidOut_ = o.rect;
  const auto& kids = o.children();
  const float n = static_cast<float>(kids.size());
  // As large as asked, smaller where the row would not fit its rectangle.
  const float side = n > 0 ? std::min({size, (o.rect.w - std::max(0.0f, n - 1) * gap) / n, o.rect.h}) : size;
  const float total = n * side + std::max(0.0f, n - 1) * gap;
  float x = o.rect.x + (o.rect.w - total) / 2;
  const float y = o.rect.y + (o.rect.h - side) / 2;
  for (auto* k : kids) {
    // The children's own rectangles and sort orders are overwritten on each layout, so values set
    // on them elsewhere do not last.
    k->rect = {x, y, side, side};
    k->sortOrder = o.sortOrder;
    x += side + gap;
  }
}

void SceneMusic::OnDisable() {
  if (music) music->Stop();
}

}  // namespace slots::ui
