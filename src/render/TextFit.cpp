/*
 * Searches downward for a size at which a label fits its box, then places its lines there. FitText
 * sets a size on the measure, has Layout break the text by widths taken at that size, and tries
 * again smaller until the result fits or the floor is reached. Breaks depend on the size, so the
 * lines and their widths are made afresh on each pass.
 */
#include "render/TextFit.h"

#include <algorithm>

namespace slots::render {
namespace {

// Breaks the text at '\n' and, where a paragraph is wider than maxWidth, at spaces.
std::vector<std::string> Layout(TextMeasure& m, std::string_view text, double maxWidth, bool wrap) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    std::string para(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (!wrap || m.Width(para) <= maxWidth) {
      lines.push_back(std::move(para));
    } else {
      std::string line;
      std::size_t pos = 0;
      // The bound is inclusive so that a trailing space still yields its empty last word; sp + 1
      // then steps past the end and stops the loop.
      while (pos <= para.size()) {
        std::size_t sp = para.find(' ', pos);
        if (sp == std::string::npos) sp = para.size();
        std::string word = para.substr(pos, sp - pos);
        std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes a word of whatever width, so a word wider than the box stands alone
        // and FitText has to shrink it.
        if (!line.empty() && m.Width(candidate) > maxWidth) {
          lines.push_back(std::move(line));
          line = std::move(word);
        } else {
          line = std::move(candidate);
        }
        pos = sp + 1;
      }
      lines.push_back(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

FittedText FitText(TextMeasure& m, std::string_view utf8, engine::Rect box, double size,
                   engine::TextAlign align) {
  // Shrink until every line fits the width and the lines fit the height.
  double s = size;
  std::vector<std::string> lines;
  std::vector<double> widths;
  FontMetrics fe;
  while (true) {
    m.SetSize(s);
    fe = m.Metrics();
    const bool wrap = fe.height * 2 <= box.h;
    lines = Layout(m, utf8, box.w, wrap);
    widths.clear();
    double widest = 0;
    for (const auto& l : lines) {
      widths.push_back(m.Width(l));
      widest = std::max(widest, widths.back());
    }
    const double tall = fe.height * static_cast<double>(lines.size());
    // A single line passes even when it is taller than the box; only its width can shrink it.
    const bool fitsHeight = lines.size() == 1 || tall <= box.h;
    if ((widest <= box.w && fitsHeight) || s <= kMinTextSize) break;
    // At least 8% comes off per pass, so the loop ends. A wide overflow goes in one jump: size 40
    // with a 600 wide line in a 300 wide box gives 20.
    s = std::max(kMinTextSize, std::min(s * 0.92, s * box.w / std::max(widest, 1.0)));
  }

  FittedText out;
  out.size = s;
  const double lineH = fe.height;
  const double block = lineH * static_cast<double>(lines.size());
  // The first baseline: the block of lines centred in the box, each line's ink between
  // ascent and descent.
  double baseline = box.y + (box.h - block) / 2 + (lineH - (fe.ascent + fe.descent)) / 2 + fe.ascent;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    double x = box.x;
    if (align == engine::TextAlign::Center) x = box.x + (box.w - widths[k]) / 2;
    if (align == engine::TextAlign::Right) x = box.x + box.w - widths[k];
    out.lines.push_back({std::move(lines[k]), x, baseline});
    baseline += lineH;
  }
  return out;
}

}  // namespace slots::render
