// What slots-cli writes: results on stdout, complaints on stderr. A write that fails is never
// taken for success: Finish turns it into status 2 with a message.
#pragma once

#include <string>
#include <string_view>

namespace slots::cli {

// The exit statuses, as diff and grep have them.
inline constexpr int kSuccess = 0;
inline constexpr int kFailedVerdict = 1;  // audit: the log does not hold up
inline constexpr int kTrouble = 2;  // usage, a missing or unreadable file, damaged input, a failed write

// text with every control character (and DEL) written as \e, \t, \n, \r or \xHH, so a name or
// an input line echoed in a message cannot colour or move the terminal.
[[nodiscard]] std::string Escaped(std::string_view text);

// The same line by line: the line breaks stay.
[[nodiscard]] std::string EscapedLines(std::string_view text);

// Writes text to stdout; a failure is remembered for Finish.
void Print(std::string_view text);
// Flushes stdout (after a line a caller waits on); a failure is remembered for Finish.
void Flush();
// Sends std::cout through Print, so what CLI11 and the reports print is checked too, until Finish.
void RouteStdout();
// "slots-cli WHO: MESSAGE" on stderr, each line of the message escaped; returns kTrouble.
int Complain(std::string_view who, std::string_view message);

// Flushes std::cout, stdout and stderr and gives std::cout its own buffer back; a write that failed on either
// makes the status kTrouble, with a message naming the stream and the system's reason (on stderr when it
// still takes one).
[[nodiscard]] int Finish(int status);

}  // namespace slots::cli
