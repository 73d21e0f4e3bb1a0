/*
 * Walks the text once and tracks whether the current byte is in code, in a comment or in one of
 * TOML's four kinds of string. Only in code is a byte from 0x80 up refused.
 */
#include "machine/TomlGuard.h"

namespace slots::detail {

std::string NonAsciiOutsideStrings(std::string_view text) {
  enum class In { Code, Comment, Basic, Literal, MultiBasic, MultiLiteral };
  In in = In::Code;
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // For é, bytes 0xC3 0xA9, only the first moves the column.
    if ((c & 0xC0) != 0x80) ++column;  // a UTF-8 continuation byte is the same character
    const auto ahead = [&](std::string_view s) { return text.substr(i, s.size()) == s; };
    if (c == '\n') {
      ++line;
      column = 0;
      if (in == In::Comment) in = In::Code;
      // A single-line string cannot hold a line break; the parser reports it.
      if (in == In::Basic || in == In::Literal) in = In::Code;
      continue;
    }
    switch (in) {
      case In::Code:
        if (c >= 0x80)
          return "line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ": a character outside ASCII where only a string or a comment may hold one";
        // Triple quotes are tested before single ones, or """ would read as an empty string
        // followed by an opening quote. The index moves by 2 because the loop adds the third.
        if (c == '#') {
          in = In::Comment;
        } else if (ahead("\"\"\"")) {
          in = In::MultiBasic;
          i += 2;
          column += 2;
        } else if (ahead("'''")) {
          in = In::MultiLiteral;
          i += 2;
          column += 2;
        } else if (c == '"') {
          in = In::Basic;
        } else if (c == '\'') {
          in = In::Literal;
        }
        break;
      case In::Comment:
        break;
      case In::Basic:
      case In::MultiBasic:
        // An escaped line break is left for the next round, so that it is still counted as a line.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          ++i;  // an escaped character, \" included
          ++column;
        } else if (in == In::Basic ? c == '"' : ahead("\"\"\"")) {
          if (in == In::MultiBasic) {
            i += 2;
            column += 2;
          }
          in = In::Code;
        }
        break;
      case In::Literal:
        // Literal strings have no escapes: in 'C:\' the last quote closes.
        if (c == '\'') in = In::Code;
        break;
      case In::MultiLiteral:
        if (ahead("'''")) {
          i += 2;
          column += 2;
          in = In::Code;
        }
        break;
    }
  }
  return {};
}

}  // namespace slots::detail
