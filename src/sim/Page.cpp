// The par sheet as a spreadsheet table and as one HTML page: the tables and three plots in
// inline SVG (the distribution of wins, the return converging, the share of each source),
// sized by the page's width so that it reads on a phone as on a desk.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Jackpot.h"
#include "json/Json.h"
#include "sim/Report.h"

namespace slots::sim {

namespace {

// Formats one double through a fixed 64-byte buffer. snprintf cuts longer text to fit instead of
// overrunning it, so the format must consume exactly one double and give fewer than 64 characters
// to come out whole.
std::string Num(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Wraps the field in quotes whatever it holds, so commas inside a name don't split the column, and
// doubles each inner quote: a"b becomes "a""b".
std::string Csv(const std::string& s) {
  std::string q = "\"";
  for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Escapes what would end a text node or a double-quoted attribute. The single quote is left as it
// is, so an attribute filled through this must be written in double quotes. Bytes of multi-byte
// characters such as "×" match none of the four tests and pass unchanged.
std::string Html(const std::string& s) {
  std::string o;
  for (const char c : s) {
    if (c == '<')
      o += "&lt;";
    else if (c == '>')
      o += "&gt;";
    else if (c == '&')
      o += "&amp;";
    else if (c == '"')
      o += "&quot;";
    else
      o += c;
  }
  return o;
}

std::string Pct(double v) { return Num(std::fabs(v) < 0.1 ? "%.4f" : "%.3f", 100 * v) + "%"; }

// The distribution of wins per spin, on a log scale of spins.
std::string DistributionPlot(const Stats& s) {
  const auto& d = s.distribution();
  // The floor of 10 keeps the logarithm at 1 or more, so the divisions by ceil(top) below never
  // meet zero, even for a run without a single spin.
  const double top =
      std::log10(std::max<double>(10, static_cast<double>(*std::max_element(d.begin(), d.end()))));
  const int w = 320, h = 170, left = 34, bottom = 24;
  // 34 units on the left go to the axis labels and 4 to the right margin, which leaves 282 / 8 =
  // 35.25 units for each of the eight buckets.
  const double bw = (w - left - 4) / 8.0;
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
                    "\" role=\"img\" aria-label=\"Distribution of wins per spin, log scale\">";
  const double plotH = h - bottom - 6;
  // One grid line per power of ten, up to the first one at or above the fullest bucket. With 2500
  // spins there, top is about 3.4 and the lines run from 1e0 to 1e4.
  for (int e = 0; e <= static_cast<int>(std::ceil(top)); ++e) {
    // SVG's y axis grows downwards, hence the 1 - ...: e = 0 lands on the bottom line at 146 and
    // the highest power at 6.
    const double y = 6 + plotH * (1 - e / std::ceil(top));
    svg += "<line x1=\"" + std::to_string(left) + "\" x2=\"" + std::to_string(w) + "\" y1=\"" +
           Num("%.1f", y) + "\" y2=\"" + Num("%.1f", y) + "\" class=\"grid\"/>";
    svg += "<text x=\"" + std::to_string(left - 3) + "\" y=\"" + Num("%.1f", y + 3) + "\" class=\"ax r\">1e" +
           std::to_string(e) + "</text>";
  }
  for (std::size_t b = 0; b < 8; ++b) {
    // An empty bucket is handled apart because log10(0) is minus infinity. A bucket with one spin
    // gets height zero as well, so only its tooltip tells the two apart. With a scale up to 1e4,
    // 1000 spins give 3 / 4 of the 140 units, a bar of 105.
    const double v = d[b] > 0 ? std::log10(static_cast<double>(d[b])) / std::ceil(top) : 0;
    const double bh = plotH * v, x = left + 2 + bw * static_cast<double>(b);
    svg += "<rect x=\"" + Num("%.1f", x) + "\" y=\"" + Num("%.1f", 6 + plotH - bh) + "\" width=\"" +
           Num("%.1f", bw - 3) + "\" height=\"" + Num("%.1f", bh) + "\" class=\"bar\"><title>" +
           Html(kBucketNames[b]) + " stakes: " + std::to_string(d[b]) + " spins</title></rect>";
    // The bar is bw - 3 wide, so its middle, where the centred label goes, is x + bw / 2 - 1.5.
    svg += "<text x=\"" + Num("%.1f", x + bw / 2 - 1.5) + "\" y=\"" + std::to_string(h - 8) +
           "\" class=\"ax c\">" + Html(kBucketNames[b]) + "</text>";
  }
  return svg + "</svg>";
}

// The return at each checkpoint with its 95 % band, spins on a log scale.
std::string ConvergencePlot(const Stats& s) {
  const Convergence c = ConvergenceOf(s);
  const int w = 320, h = 180, left = 44, bottom = 24;
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
                    "\" role=\"img\" aria-label=\"Return over the run with its 95% band\">";
  // ConvergenceOf leaves out points without paid spins, so a run with none has no points. Leaving
  // here keeps back() and front() below from being called on empty vectors.
  if (c.spins.empty()) return svg + "</svg>";
  double lo = c.rtp.back(), hi = c.rtp.back();
  // The band of the first points is wide: the scale holds the whole line and the band of the
  // later half of the run.
  for (std::size_t i = 0; i < c.spins.size(); ++i) {
    // Points of the first half count with their bare value only. With ten points the band is
    // included from index 5 on; with a single point it is included at once, since 1 / 2 is 0.
    const double band = i >= c.spins.size() / 2 ? c.ci95[i] : 0.0;
    lo = std::min(lo, c.rtp[i] - band);
    hi = std::max(hi, c.rtp[i] + band);
  }
  // A perfectly flat line with no band would make hi - lo zero, and Y divides by it. Widening by
  // one percentage point each way gives it a real scale.
  if (hi - lo < 1e-6) {
    lo -= 0.01;
    hi += 0.01;
  }
  // Leaves 15 % of the range free above and below: 0.90 to 1.00 becomes 0.885 to 1.015. The pad is
  // computed before either bound moves, so both sides get the same amount.
  const double pad = (hi - lo) * 0.15;
  lo -= pad;
  hi += pad;
  // The floors keep log2 away from zero and negative input. A single point gives x0 equal to x1,
  // and the minimum of 1 on the span below then prevents a division by zero in X.
  const double x0 = std::log2(std::max(1.0, c.spins.front())), x1 = std::log2(std::max(2.0, c.spins.back()));
  const double span = std::max(1.0, x1 - x0), plotW = w - left - 16, plotH = h - bottom - 6;
  auto X = [&](double spins) { return left + plotW * (std::log2(std::max(1.0, spins)) - x0) / span; };
  // Values outside the scale are clamped to its edge, so the wide bands of early points, which the
  // scale above ignores, flatten against the border instead of leaving the plot.
  auto Y = [&](double v) { return 6 + plotH * (1 - (std::clamp(v, lo, hi) - lo) / (hi - lo)); };
  // Five grid lines at the quarters of the padded scale, from lo at the bottom to hi at the top,
  // labelled in percent.
  for (int i = 0; i <= 4; ++i) {
    const double v = lo + (hi - lo) * i / 4;
    svg += "<line x1=\"" + std::to_string(left) + "\" x2=\"" + std::to_string(w) + "\" y1=\"" +
           Num("%.1f", Y(v)) + "\" y2=\"" + Num("%.1f", Y(v)) + "\" class=\"grid\"/><text x=\"" +
           std::to_string(left - 3) + "\" y=\"" + Num("%.1f", Y(v) + 3) + "\" class=\"ax r\">" +
           Num("%.2f", 100 * v) + "%</text>";
  }
  // The band is one closed polygon: its points run left to right along the upper edge, then the
  // loop after this one walks back along the lower edge. Both walks in the same direction would
  // make the outline cross itself.
  std::string band = "<polygon class=\"band\" points=\"", line = "<polyline class=\"line\" points=\"";
  for (std::size_t i = 0; i < c.spins.size(); ++i) {
    band += Num("%.1f", X(c.spins[i])) + "," + Num("%.1f", Y(c.rtp[i] + c.ci95[i])) + " ";
    line += Num("%.1f", X(c.spins[i])) + "," + Num("%.1f", Y(c.rtp[i])) + " ";
  }
  // The test decrements after comparing, so the unsigned index visits the last point down to 0 and
  // stops without wrapping round.
  for (std::size_t i = c.spins.size(); i-- > 0;)
    band += Num("%.1f", X(c.spins[i])) + "," + Num("%.1f", Y(c.rtp[i] - c.ci95[i])) + " ";
  svg += band + "\"/>" + line + "\"/>";
  // At most five intervals, and fewer when the run covers fewer doublings, so labels don't crowd.
  // From 2^10 to 2^30 the span is 20 and the labels fall at 10, 14, 18, 22, 26 and 30.
  const int steps = std::min(5, static_cast<int>(span));
  for (int i = 0; i <= steps; ++i) {
    const double e = x0 + span * i / std::max(1, steps);
    svg += "<text x=\"" + Num("%.1f", left + plotW * (e - x0) / span) + "\" y=\"" + std::to_string(h - 8) +
           "\" class=\"ax c\">2^" + Num("%.0f", e) + "</text>";
  }
  return svg + "</svg>";
}

// Each source's share of the total bet, largest first.
std::string SharePlot(const std::vector<SourceRow>& rows) {
  struct Bar {
    std::string label;
    double share;
  };
  std::vector<Bar> shown;
  // Sources that brought nothing get no bar, and neither does a negative share, as the truncation
  // has when payouts were rounded down. The game suffix separates a free-spin line from the paid
  // line of the same name.
  for (const auto& r : rows)
    if (r.share > 0) shown.push_back({r.name + (r.game == "free" ? " (free)" : ""), r.share});
  std::sort(shown.begin(), shown.end(), [](const Bar& a, const Bar& b) { return a.share > b.share; });
  // The largest twenty and the rest together; the table lists every one.
  double rest = 0;
  std::size_t others = 0;
  // The limit is 21, not 20, because folding a single source into "1 others" would take the same
  // row as showing it. With 22 sources, 20 are drawn and 2 are folded.
  if (shown.size() > 21) {
    for (std::size_t i = 20; i < shown.size(); ++i) rest += shown[i].share;
    // The sum and the count must be taken before resize drops the tail they describe.
    others = shown.size() - 20;
    shown.resize(20);
  }
  const int w = 320, row = 15, left = 118;
  // The folded line takes a row of its own: 20 bars plus that line make 21 * 15 + 4 = 319 units.
  const int h = static_cast<int>(shown.size() + (others ? 1 : 0)) * row + 4;
  double top = 1e-12;
  for (const auto& bar : shown) top = std::max(top, bar.share);
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
                    "\" role=\"img\" aria-label=\"Share of the return by source\">";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The largest share fills 320 - 118 - 52 = 150 units and the others scale to it, so half the
    // largest share gives 75. The 52 units on the right hold the percentage written after the bar.
    const double y = 2 + static_cast<double>(i) * row, bw = (w - left - 52) * shown[i].share / top;
    const std::string& label = shown[i].label;
    // Bars are drawn at least half a unit wide so that a tiny share still shows.
    svg += "<text x=\"" + std::to_string(left - 4) + "\" y=\"" + Num("%.1f", y + 10) + "\" class=\"ax r\">" +
           Html(label) + "</text><rect x=\"" + std::to_string(left) + "\" y=\"" + Num("%.1f", y + 2) +
           "\" width=\"" + Num("%.1f", std::max(0.5, bw)) + "\" height=\"" + std::to_string(row - 4) +
           "\" class=\"bar\"/><text x=\"" + Num("%.1f", left + bw + 3) + "\" y=\"" + Num("%.1f", y + 10) +
           "\" class=\"ax\">" + Num("%.2f", 100 * shown[i].share) + "%</text>";
  }
  if (others)
    svg += "<text x=\"" + std::to_string(left - 4) + "\" y=\"" +
           Num("%.1f", 2 + static_cast<double>(shown.size()) * row + 10) + "\" class=\"ax r\">" +
           std::to_string(others) + " others</text><text x=\"" + std::to_string(left) + "\" y=\"" +
           Num("%.1f", 2 + static_cast<double>(shown.size()) * row + 10) + "\" class=\"ax\">" +
           Num("%.2f", 100 * rest) + "% together</text>";
  return svg + "</svg>";
}

}  // namespace

// The stats pointer must be set, while the table may be null: the rows are then empty, and the
// header and the total are still written, the latter with a share of 0.
std::string ToCsv(const SimReport& r) {
  const Stats& s = *r.stats;
  std::string t = "source,game,hits,one_in,multiplier,chips,share,share_ci95\n";
  double sum = 0;
  const auto rows = r.table ? SourceRows(s, *r.table, r.bet) : std::vector<SourceRow>{};
  for (const auto& row : rows) {
    // The truncation is one of the rows, so this sum comes to the whole return and not only to
    // what the sources would have paid unrounded.
    sum += row.share;
    // The game goes out unquoted because it is only "paid", "free" or empty. Units carry kUnitBits
    // fractional bits, and the division turns them back into a plain multiplier.
    t += Csv(row.name) + "," + row.game + "," + std::to_string(row.hits) + "," + json::Number(row.oneIn()) +
         "," + json::Number(static_cast<double>(static_cast<long double>(row.units) / (1 << kUnitBits))) +
         "," + json::Number(row.chips()) + "," + json::Number(row.share) + "," + json::Number(row.shareCi95) +
         "\n";
  }
  // The empty fields keep the total in the header's columns: no game, all spins under hits, then
  // nothing for one_in and multiplier.
  t += "\"total\",," + std::to_string(s.spins()) + ",,," + ToString(s.totalWon()) + "," + json::Number(sum) +
       "," + json::Number(s.rtpCi95()) + "\n";
  // This line reuses the columns with other meanings: triggers stand under hits and spins per
  // trigger under one_in. It follows the total because its share is not part of the sum above.
  if (r.table && r.table->freeSpins) {
    const FreeGame f = FreeGameOf(s);
    t += "\"free-spin game\",free," + std::to_string(f.triggers) + "," + json::Number(f.spinsPerTrigger) +
         ",," + ToString(s.tally().freeWon) + "," + json::Number(f.share) + "," + json::Number(f.shareCi95) +
         "\n";
  }
  return t;
}

std::string ToHtml(const SimReport& r) {
  const Stats& s = *r.stats;
  const auto rows = r.table ? SourceRows(s, *r.table, r.bet) : std::vector<SourceRow>{};
  // The class names in this style block (grid, ax, r, c, bar, band, line) are the ones the three
  // plot functions write into their SVG, so renaming one means changing both places.
  std::string h =
      "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      "<title>Par sheet: " +
      Html(r.machine) +
      "</title><style>"
      "body{font:14px/1.4 system-ui,sans-serif;margin:0 auto;max-width:760px;padding:12px;color:#222}"
      "h1{font-size:1.3em;margin:.2em 0}h2{font-size:1.05em;margin:1.2em 0 .3em}"
      "table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}"
      "td,th{padding:2px 6px;border-bottom:1px solid #ddd;text-align:right;white-space:nowrap}"
      "td:first-child,th:first-child{text-align:left}.wrap{overflow-x:auto}small{color:#666}"
      "@media(max-width:480px){body{padding:8px}td,th{padding:2px 3px;font-size:12px}}"
      "svg{width:100%;height:auto;max-width:640px;display:block}"
      ".grid{stroke:#ddd;stroke-width:.5}.ax{font-size:8px;fill:#444}.r{text-anchor:end}.c{text-anchor:"
      "middle}"
      ".bar{fill:#3572a5}.band{fill:#3572a5;opacity:.2}.line{fill:none;stroke:#1b3d5c;stroke-width:1.2}"
      "dl{display:grid;grid-template-columns:max-content 1fr;gap:2px 12px;margin:0}dt{color:#555}dd{margin:0}"
      "</style></head><body><h1>Par sheet: " +
      Html(r.machine) + "</h1><dl>";
  // Appends to h by reference and escapes both parts, so it must be called between an opening and
  // a closing dl, and must be given plain text, not markup.
  auto item = [&h](const std::string& k, const std::string& v) {
    h += "<dt>" + Html(k) + "</dt><dd>" + Html(v) + "</dd>";
  };
  item("spins", std::to_string(s.spins()) + " (" + std::to_string(s.paidSpins()) + " paid, " +
                    std::to_string(s.freeSpins()) + " free)");
  item("bet per line", std::to_string(r.bet) + " (stake " + std::to_string(s.stake()) + ")");
  item("return", Pct(s.rtp()) + " ± " + Pct(s.rtpCi95()) + " (95%)");
  item("hit rate", Pct(s.hitRate()));
  // The factor is the one ToJson and ToText use; the three have to change together for the forms
  // of the report to agree.
  item("volatility index", Num("%.3f", 1.645 * s.sd()));
  item("max win", Num("%.2f", s.maxWin()) + " stakes");
  item("seed", std::to_string(r.run.seed));
  h += "</dl>";
  if (r.table && r.table->freeSpins) {
    const FreeGame f = FreeGameOf(s);
    h += "<h2>Free-spin game</h2><dl>";
    item("triggers", std::to_string(f.triggers));
    item("spins per trigger", Num("%.3f", f.spinsPerTrigger));
    item("win per trigger", Num("%.3f", f.winPerTrigger) + " stakes");
    item("share", Pct(f.share) + " ± " + Pct(f.shareCi95));
    h += "</dl>";
  }
  // Without a source table the rows are empty, and SharePlot then returns a frame with no bars in
  // it.
  h += "<h2>Share of the return by source</h2>" + SharePlot(rows);
  h += "<h2>Return over the run</h2>" + ConvergencePlot(s);
  h += "<h2>Wins per spin (stakes; spins on a log scale)</h2>" + DistributionPlot(s);
  h += "<h2>Return by source</h2><div class=\"wrap\"><table><tr><th>source</th><th>hits</th><th>1 in</th>"
       "<th>share <small>± 95%</small></th></tr>";
  for (const auto& row : rows) {
    // The truncation is a balance, not something a spin can hit, so its count, frequency and
    // interval are left blank.
    const bool trunc = row.key == "truncation";
    const std::string name = row.name + (row.game == "free" ? " (free)" : "");
    // oneIn() returns 0 for a source without hits; the cell is left blank so that "0.0" isn't read
    // as a frequency.
    h += "<tr><td>" + Html(name) + "</td><td>" + (trunc ? "" : std::to_string(row.hits)) + "</td><td>" +
         (trunc || row.hits == 0 ? "" : Num("%.1f", row.oneIn())) + "</td><td>" + Pct(row.share) +
         (trunc ? "" : " <small>±" + Pct(row.shareCi95) + "</small>") + "</td></tr>";
  }
  // The total comes straight from Stats, not from adding up the rows, so it is right even when no
  // table was given and the rows are empty.
  h += "<tr><th>total</th><th></th><th></th><th>" + Pct(s.rtp()) + " <small>±" + Pct(s.rtpCi95()) +
       "</small>" + "</th></tr></table></div>";
  h += "</body></html>\n";
  return h;
}

}  // namespace slots::sim
