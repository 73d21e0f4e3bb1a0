/*
 * Turns winning lines into points for the line renderer. ShowWinningLines queues the table entries
 * of each line, Update adds up frame time and moves on to the next line, and DrawQueued clears the
 * renderer and feeds it the current line. Positions must be recorded with SetIconCoord first;
 * until then an entry sits at 0, 0.
 */
#include "presentation/RewardLineDraw.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/Runtime.h"

namespace slots {

void RewardLineDraw::Start() {
  if (!AnimatedLine) engine::Debug::Log("AnimatedLine is missing.");
}

void RewardLineDraw::ShowRewardLine(const std::vector<std::int32_t>& col) {
  if (!AnimatedLine) return;
  for (const std::int32_t entry : col) {
    if (entry < 0 || entry >= static_cast<std::int32_t>(Icon_Coord.size())) {
      engine::Debug::Log("RewardLineDraw: no icon at entry " + std::to_string(entry));
      continue;
    }
    const Coord& c = Icon_Coord[static_cast<std::size_t>(entry)];
    // The table holds only x and y; the depth comes from the renderer's own object.
    const float z = AnimatedLine->gameObject().position().z;
    pos = {c.x, c.y, z};
    (void)AnimatedLine->AddPoint(pos, AnimatedLine->segmentDuration);
  }
}

void RewardLineDraw::SetIconCoord(int index, float x, float y) {
  if (index < 0 || index >= static_cast<int>(Icon_Coord.size())) {
    engine::Debug::Log("RewardLineDraw: no icon at entry " + std::to_string(index));
    return;
  }
  Icon_Coord[static_cast<std::size_t>(index)] = {x, y};
}

void RewardLineDraw::ShowWinningLines(const std::array<bool, 25>& won, const PayLineCells& cells) {
  Clear();
  for (std::size_t i = 0; i < won.size(); ++i) {
    if (!won[i]) continue;
    std::vector<std::int32_t> entries;
    for (const std::int32_t cell : cells[i])
      if (const std::int32_t e = EntryOfCell(cell); e >= 0) entries.push_back(e);
    lines_.push_back(std::move(entries));
    lineIndex_.push_back(i);
  }
  DrawQueued();
}

void RewardLineDraw::Clear() {
  lines_.clear();
  lineIndex_.clear();
  current_ = 0;
  shownFor_ = 0;
  if (AnimatedLine) AnimatedLine->Clear();
}

void RewardLineDraw::DrawQueued() {
  if (lines_.empty() || !AnimatedLine) return;
  AnimatedLine->Clear();
  shownFor_ = 0;
  if (current_ < lineIndex_.size() && lineIndex_[current_] < dashes.size())
    AnimatedLine->dash = dashes[lineIndex_[current_]];
  ShowRewardLine(lines_[current_]);
}

double RewardLineDraw::NextFrameIn() const {
  // The time left in this turn: 0.25 s after 0.75 s of a 1 s turn, and 0 once it is overdue.
  return lines_.size() < 2 ? engine::kNoFrame : std::max(0.0, static_cast<double>(lineSeconds - shownFor_));
}

void RewardLineDraw::Update() {
  // A single winning line simply stays; several take turns.
  if (lines_.size() < 2) return;
  shownFor_ += engine::Time::deltaTime();
  if (shownFor_ < lineSeconds) return;
  current_ = (current_ + 1) % lines_.size();
  DrawQueued();
}

}  // namespace slots
