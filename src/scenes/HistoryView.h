// The machine's spin history: its last spins, newest first, each with when it was played, the
// bet per line, paid or which free spin, the 15 symbols small with the winning lines drawn
// through them, the payout, the jackpot and the balance after.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Object.h"

namespace slots::recall {
class GameRecall;
struct SpinRecord;
}  // namespace slots::recall

namespace slots::ui {

class HistoryView : public engine::Component {
 public:
  const recall::GameRecall* recall = nullptr;
  std::vector<engine::SpritePtr> symbols;  // by sprite index
  engine::Color accent{255, 200, 60, 255};
  engine::Color panel{20, 20, 40, 240};
  std::string title;

  // The three text lines of a record's row, in the current culture.
  [[nodiscard]] static std::array<std::string, 3> RowTexts(const recall::SpinRecord& r);
  // While open, the rows are the page's text for a screen reader, newest first.
  void Update() override;
  void OnDisable() override;
  void Render(engine::IRenderBackend& b) const override;

 private:
  void RenderGrid(engine::IRenderBackend& b, const recall::SpinRecord& r, engine::Rect box) const;
};

}  // namespace slots::ui
