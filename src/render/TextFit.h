// How a label's text is fitted into its box, shared by every canvas (cairo natively, the
// browser's Canvas 2D on the web) so that text breaks and shrinks the same everywhere: lines
// break at '\n' and wrap at spaces when the box is tall enough, and the size shrinks until the
// text fits; the block of lines is centred vertically in the box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"
#include "engine/Geometry.h"

namespace slots::render {

struct FontMetrics {
  double ascent = 0, descent = 0, height = 0;  // in canvas units at the size set
};

// A font's measures; SetSize is called before the others.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual void SetSize(double size) = 0;
  [[nodiscard]] virtual FontMetrics Metrics() = 0;
  [[nodiscard]] virtual double Width(const std::string& text) = 0;
};

struct FittedLine {
  std::string text;
  double x = 0, baseline = 0;  // where the line starts, on the canvas
};

struct FittedText {
  double size = 0;
  std::vector<FittedLine> lines;
};

inline constexpr double kMinTextSize = 4.0;

// Fits utf8 into the box at `size` or smaller, aligned left, centre or right.
[[nodiscard]] FittedText FitText(TextMeasure& m, std::string_view utf8, engine::Rect box, double size,
                                 engine::TextAlign align);

}  // namespace slots::render
