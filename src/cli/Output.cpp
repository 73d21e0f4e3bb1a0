/*
 * Carries the program's output to stdout and stderr and remembers the first stdout failure until
 * the end of the run. Text given to Print, and what goes through std::cout after RouteStdout, ends
 * in the same fwrite, which records its errno in g_stdoutError. Finish must come last, since
 * buffered text may fail no earlier than its flush.
 */
#include "cli/Output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <utility>

namespace slots::cli {
namespace {
int g_stdoutError = 0;  // the first errno of a failed write on stdout
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not negative and pass through
    // unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out.push_back(ch);
      continue;
    }
    switch (c) {
      case 0x1b:
        out += "\\e";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
      }
    }
  }
  return out;
}

std::string EscapedLines(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // Without a further '\n' the end is the text's size, and the step past it ends the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    out += Escaped(text.substr(at, end - at));
    if (end < text.size()) out.push_back('\n');
    at = end + 1;
  }
  return out;
}

void Print(std::string_view text) {
  if (text.empty()) return;
  // Cleared so that an older errno is not reported; EIO stands in when the write sets none.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && g_stdoutError == 0)
    g_stdoutError = errno != 0 ? errno : EIO;
}

void Flush() {
  errno = 0;
  if (std::fflush(stdout) != 0 && g_stdoutError == 0) g_stdoutError = errno != 0 ? errno : EIO;
}

namespace {
// std::cout (CLI11's help, the reports) into Print, so its failures are remembered with their reason.
class PrintBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Print({&ch, 1});
    return c;
  }
  // Success is reported even when the write failed: the failure is kept in g_stdoutError instead
  // of std::cout's state.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Print({s, static_cast<std::size_t>(n)});
    return n;
  }
  int sync() override {
    Flush();
    return 0;
  }
};
}  // namespace

namespace {
std::streambuf* g_coutBuf = nullptr;  // std::cout's own, given back by Finish
}

void RouteStdout() {
  // Finish hands std::cout its own buffer back before this one is destroyed after main: the
  // standard library flushes std::cout once more at exit.
  static PrintBuf buf;
  // Call once before Finish; a second call would save this buffer as std::cout's own.
  g_coutBuf = std::cout.rdbuf(&buf);
}

int Complain(std::string_view who, std::string_view message) {
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string line = "slots-cli";
  if (!who.empty()) line.append(1, ' ').append(who);
  line.append(": ").append(EscapedLines(message)).append(1, '\n');
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  return kTrouble;
}

int Finish(int status) {
  std::cout.flush();
  if (g_coutBuf != nullptr) std::cout.rdbuf(std::exchange(g_coutBuf, nullptr));
  Flush();
  // ferror also catches a failed write that did not go through Print.
  const int outError = g_stdoutError != 0 ? g_stdoutError : std::ferror(stdout) ? EIO : 0;
  if (outError != 0) {
    std::fprintf(stderr, "slots-cli: cannot write the output (stdout): %s\n", std::strerror(outError));
    status = kTrouble;
  }
  errno = 0;
  // Checked last, because the message about stdout is itself written to stderr.
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) status = kTrouble;
  return status;
}

}  // namespace slots::cli
