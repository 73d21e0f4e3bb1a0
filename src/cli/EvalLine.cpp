/*
 * Turns one line of text into a GridLine and reads such lines from a stream within a size limit.
 * ReadLine hands over raw text; ParseGridLine cuts it into words at commas and blanks, sends words
 * holding a '=' to ParseSetting and takes the others as symbol codes. Codes and settings may be
 * mixed in any order, and nothing is kept between calls.
 */
#include "cli/EvalLine.h"

#include <charconv>
#include <vector>

#include "core/Symbols.h"

namespace slots::cli {
namespace {

// from_chars must consume the whole text, so "12x", "+5" and an empty value fail, as does a number
// past 32 bits.
bool ParseCount(std::string_view text, std::int32_t min, std::int32_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= min;
}

// A `key=value` word of a line; the reason in `why` when it is not one eval knows.
bool ParseSetting(std::string_view word, GridLine& g, std::string& why) {
  const auto eq = word.find('=');
  const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
  std::int32_t v = 0;
  if (key == "bet") {
    if (!ParseCount(value, 1, v)) return why = "bet= needs a whole number of 1 or more", false;
    g.bet = v;
  } else if (key == "progress") {
    if (!ParseCount(value, 0, v)) return why = "progress= needs a whole number of 0 or more", false;
    g.progress = v;
  } else if (key == "collection") {
    std::array<std::int32_t, 3> sums{};
    std::size_t at = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // The third number runs to the end of the value, so in "1/2/3/4" it is "3/4", which
      // ParseCount refuses.
      const std::size_t slash = k < 2 ? value.find('/', at) : value.size();
      if (slash == std::string_view::npos || !ParseCount(value.substr(at, slash - at), 0, sums[k]))
        return why = "collection= needs three whole numbers of 0 or more, as A/B/C", false;
      at = slash + 1;
    }
    g.collection = sums;
  } else {
    return why = "unknown setting \"" + std::string(key) + "\" (bet=, collection=, progress=)", false;
  }
  return true;
}

}  // namespace

bool ParseGridLine(std::string_view line, GridLine& g, bool& empty, std::string& why) {
  std::vector<long> codes;
  std::size_t i = 0;
  bool settings = false;
  const auto separator = [](char ch) { return ch == ',' || ch == ' ' || ch == '\t' || ch == '\r'; };
  // Set up front as the reason for a bad code or a wrong count; ParseSetting replaces it with its
  // own.
  why = "expected 15 symbol codes (" + core::SymbolCodesText() + ") separated by commas or blanks";
  while (i < line.size()) {
    if (separator(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && !separator(line[j])) ++j;
    const std::string_view word(line.data() + i, j - i);
    i = j;
    if (word.find('=') != std::string_view::npos) {
      settings = true;
      if (!ParseSetting(word, g, why)) return false;
      continue;
    }
    long v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !core::IsSymbolCode(v)) return false;
    codes.push_back(v);
  }
  // A line holding just settings is not empty: it fails for its missing codes.
  empty = codes.empty() && !settings;
  if (codes.size() != 15) return false;
  // The codes fill cells 1 to 15; cell 0 is no code of the line.
  g.grid[0] = 0;
  for (std::size_t k = 0; k < 15; ++k) g.grid[k + 1] = static_cast<std::int32_t>(codes[k]);
  return true;
}

LineRead ReadLine(std::FILE* in, std::string& line, std::size_t max) {
  line.clear();
  for (;;) {
    const int c = std::getc(in);
    if (c == EOF) {
      if (std::ferror(in)) return LineRead::Failed;
      return line.empty() ? LineRead::End : LineRead::Line;
    }
    if (c == '\n') return LineRead::Line;
    // Tested after the newline, so a line of exactly max characters still passes.
    if (line.size() == max) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace slots::cli
