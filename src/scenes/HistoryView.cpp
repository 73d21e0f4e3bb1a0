/*
 * Draws a machine's logged spins as rows on an overlay card and offers the same rows as text to a
 * screen reader. RowTexts words a record for both, so what is seen and what is read agree. Render
 * places the rows and calls RenderGrid for each one's small picture of the reels. Both Render and
 * Update read the log afresh through recall, and a missing recall is treated like an empty log.
 */
#include "scenes/HistoryView.h"

#include <ctime>

#include "a11y/Announcer.h"
#include "engine/Culture.h"
#include "recall/GameRecall.h"
#include "scenes/Layout.h"
#include "spin/SpinBtn.h"

namespace slots::ui {
namespace {

// Ten rows in portrait end at 84 + 10 * 94 = 1024 below the card's top, just above the closing
// hint, which starts 48 above the bottom of the 1088 high card. A taller row would run into it.
constexpr float kRowH = 94;
constexpr float kMiniCell = 22;
constexpr float kMiniGap = 2;
const engine::Color kWhite{255, 255, 255, 255};
const engine::Color kGrey{200, 200, 200, 255};

std::string LocalTime(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // localtime_r fills the caller's own tm, unlike localtime with its shared buffer. A time it
  // can't convert leaves the date empty and the rest of the row intact.
  if (localtime_r(&t, &tm) == nullptr) return {};
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Cells are numbered down each reel, then on to the next: index 7 is reel 2, row 1 counted from 0,
// so it lies 48 right of and 24 below the box's corner. Only the corner of the box is used.
engine::Rect MiniCell(engine::Rect box, int index) {
  const int reel = index / 3, row = index % 3;
  return {box.x + static_cast<float>(reel) * (kMiniCell + kMiniGap),
          box.y + static_cast<float>(row) * (kMiniCell + kMiniGap), kMiniCell, kMiniCell};
}

}  // namespace

std::array<std::string, 3> HistoryView::RowTexts(const recall::SpinRecord& r) {
  const auto& c = engine::Culture::Current();
  std::array<std::string, 3> t;
  t[0] = LocalTime(r.playedAt) + "   " +
         (r.free() ? "Free spin " + c.N0(r.freeSpin) + " of " + c.N0(r.freeSpins) : std::string("Paid spin"));
  t[1] = "Bet " + c.N0(r.bet) + " per line   " +
         (r.payout > 0 ? "Won " + c.N0(static_cast<double>(r.payout)) : std::string("No win"));
  if (!r.jackpot.empty()) t[1] += "   " + r.jackpot + " jackpot";
  t[2] = "Balance after " + c.N0(static_cast<double>(r.balance));
  return t;
}

void HistoryView::RenderGrid(engine::IRenderBackend& b, const recall::SpinRecord& r, engine::Rect box) const {
  b.DrawRect({box.x - 6, box.y - 6, 5 * kMiniCell + 4 * kMiniGap + 12, 3 * kMiniCell + 2 * kMiniGap + 12},
             engine::Color{0, 0, 0, 150}, 10, 0);
  // The cells the winning lines paid, ringed so they read without colour.
  std::array<bool, 15> lit{};
  for (int line = 0; line < 25; ++line) {
    if (!r.Won(line)) continue;
    // A winning line lights its first r.hits cells from the left, at most five. The pay line table
    // numbers cells from 1, hence the - 1 for the index into lit.
    for (int k = 0; k < r.hits && k < 5; ++k)
      lit[static_cast<std::size_t>(
          layout::kPayLines[static_cast<std::size_t>(line)][static_cast<std::size_t>(k)] - 1)] = true;
  }
  for (int i = 0; i < 15; ++i) {
    const engine::Rect cell = MiniCell(box, i);
    b.DrawRect(cell, engine::Color{255, 255, 255, 30}, 5, 0);
    const std::int32_t sprite = SpinBtn::TranRNGIndex(r.cells[static_cast<std::size_t>(i)]);
    // A cell whose value maps to no loaded symbol keeps its plain background instead of reading
    // outside the list.
    if (sprite >= 0 && static_cast<std::size_t>(sprite) < symbols.size() &&
        symbols[static_cast<std::size_t>(sprite)])
      b.DrawSprite(*symbols[static_cast<std::size_t>(sprite)],
                   {cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2}, 1);
    if (lit[static_cast<std::size_t>(i)])
      b.DrawRect({cell.x - 1, cell.y - 1, cell.w + 2, cell.h + 2}, accent, 6, 2);
  }
  // Each winning line through its five cells, in its own colour.
  for (int line = 0; line < 25; ++line) {
    if (!r.Won(line)) continue;
    const auto& cells = layout::kPayLines[static_cast<std::size_t>(line)];
    // The stroke runs through all the line's cells, including those after the paid ones; the rings
    // show which cells paid. Five cells give four segments, so k stops one short.
    for (std::size_t k = 0; k + 1 < cells.size(); ++k) {
      const engine::Vec2 a = MiniCell(box, cells[k] - 1).Center(),
                         z = MiniCell(box, cells[k + 1] - 1).Center();
      b.DrawLine(a, z, 3, layout::LineColor(line));
    }
  }
}

void HistoryView::Update() {
  a11y::Readable readable{"History", {}};
  if (const auto* records = recall ? &recall->log().records() : nullptr; records && !records->empty()) {
    for (const recall::SpinRecord& r : *records) {
      const auto t = RowTexts(r);
      readable.lines.push_back(t[0] + ". " + t[1] + ". " + t[2]);
    }
  } else {
    readable.lines.push_back("No spins yet on this machine");
  }
  // The text is handed over anew on each update, so a spin logged while the panel is open is
  // included.
  a11y::ReadablePanel::Show(std::move(readable));
}

// Hides by the same title that Update shows, so the two strings must stay equal.
void HistoryView::OnDisable() { a11y::ReadablePanel::Hide("History"); }

void HistoryView::Render(engine::IRenderBackend& b) const {
  b.DrawRect(gameObject().rect, engine::Color{0, 0, 0, 170}, 0, 0);
  // One column of ten spins in portrait, two of five in landscape.
  const engine::Rect kCard = layout::OverlayCard();
  // The card's shape decides the columns, so this follows a turn of the screen without any state
  // here.
  const bool wide = kCard.w > kCard.h;
  const std::size_t perColumn = wide ? 5 : 10;
  const float columnW = wide ? kCard.w / 2 : kCard.w;
  b.DrawRect(kCard, panel, 30, 0);
  b.DrawRect(kCard, accent, 30, 4);
  b.DrawText("HISTORY" + (title.empty() ? std::string() : "  -  " + title),
             {kCard.x, kCard.y + 16, kCard.w, 56}, 40, accent, engine::TextAlign::Center, true);
  const auto* records = recall ? &recall->log().records() : nullptr;
  if (!records || records->empty()) {
    b.DrawText("No spins yet on this machine", {kCard.x, kCard.y + 440, kCard.w, 60}, 30, kWhite,
               engine::TextAlign::Center, false);
  } else {
    for (std::size_t i = 0; i < records->size(); ++i) {
      const recall::SpinRecord& r = (*records)[i];
      // In landscape row 7 falls in column 1, place 2: half a card to the right and 72 + 2 * 94 =
      // 260 below the card's top.
      const float left = kCard.x + static_cast<float>(i / perColumn) * columnW;
      const float y = kCard.y + (wide ? 72 : 84) + static_cast<float>(i % perColumn) * kRowH;
      b.DrawRect({left + 14, y, columnW - 28, kRowH - 6},
                 engine::Color{255, 255, 255, static_cast<std::uint8_t>(i % 2 ? 10 : 22)}, 12, 0);
      RenderGrid(b, r, {left + 26, y + 12, 0, 0});
      const auto texts = RowTexts(r);
      // The grid starts at 26 and is 5 * 22 + 4 * 2 = 118 wide, so text at 156 leaves 12 between
      // them. Changing the cell size means changing this too.
      const float x = left + 156, w = columnW - 168;
      b.DrawText(texts[0], {x, y + 2, w, 28}, 24, r.free() ? accent : kWhite, engine::TextAlign::Left, false);
      b.DrawText(texts[1], {x, y + 31, w, 28}, 24, r.payout > 0 ? accent : kWhite, engine::TextAlign::Left,
                 r.payout > 0);
      b.DrawText(texts[2], {x, y + 60, w, 28}, 24, kGrey, engine::TextAlign::Left, false);
    }
  }
  b.DrawText("newest first  -  tap anywhere to close", {kCard.x, kCard.y + kCard.h - 48, kCard.w, 36}, 24,
             kGrey, engine::TextAlign::Center, false);
}

}  // namespace slots::ui
