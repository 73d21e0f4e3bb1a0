/*
 * Sends each log line to memory, then to the log file if one is open, then to the terminal or sink
 * if echo or warnings ask for it. Log and Warn differ only in the flag they pass to Write. One
 * mutex covers the stored lines, the file and the sink during a write, while the on/off switch
 * belongs to each thread.
 */
#include "engine/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {
namespace {
constexpr std::size_t kKeep = 10000;  // a long session keeps only the latest lines
std::vector<std::string>& Store() {
  static std::vector<std::string> lines;
  return lines;
}
bool g_echo = false;
bool g_warnings = false;
std::FILE* g_file = nullptr;
Debug::Sink g_sink = nullptr;
std::mutex g_mutex;
thread_local bool t_enabled = true;

void Write(std::string_view line, bool warning) {
  // Tested before the lock, so a silenced thread never waits for the others.
  if (!t_enabled) return;
  std::lock_guard lock(g_mutex);
  auto& s = Store();
  // At 10000 lines the oldest 5000 go in one step, so the cost of shifting the rest is paid once
  // per 5000 lines and not on every line.
  if (s.size() >= kKeep) s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(kKeep / 2));
  s.emplace_back(line);
  // The text may lack a terminating null, so its length is passed as the precision, which printf
  // expects as an int.
  const int n = static_cast<int>(line.size());
  if (g_file) {
    std::fprintf(g_file, "%.*s\n", n, line.data());
    std::fflush(g_file);  // a crash keeps the lines before it
  }
  if (!g_echo && !(warning && g_warnings)) return;
  if (g_sink)
    g_sink(line, warning);
  else
    std::fprintf(stderr, "%.*s\n", n, line.data());
}
}  // namespace

void Debug::Log(std::string_view line) { Write(line, false); }
void Debug::Warn(std::string_view line) { Write(line, true); }
const std::vector<std::string>& Debug::Lines() noexcept { return Store(); }
bool Debug::Contains(std::string_view line) noexcept {
  std::lock_guard lock(g_mutex);
  const auto& s = Store();
  return std::find(s.begin(), s.end(), line) != s.end();
}
void Debug::Clear() noexcept {
  std::lock_guard lock(g_mutex);
  Store().clear();
}
void Debug::SetEnabledOnThisThread(bool on) noexcept { t_enabled = on; }
bool Debug::Enabled() noexcept { return t_enabled; }
void Debug::SetEcho(bool on) noexcept { g_echo = on; }
void Debug::ShowWarnings(bool on) noexcept { g_warnings = on; }
void Debug::SetSink(Sink sink) noexcept {
  std::lock_guard lock(g_mutex);
  g_sink = sink;
}

bool Debug::SetLogFile(const std::string& path, std::string& error) {
  std::lock_guard lock(g_mutex);
  // The old file is closed before the new one is tried, so after a failure there is no log file at
  // all.
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  if (path.empty()) return true;
  // O_NOFOLLOW: a link is refused, never written through; O_NONBLOCK: a pipe without a reader
  // is refused at once instead of waited on.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat st {};
  // Takes the first problem found: the reason open failed, then the reason fstat failed, then
  // EINVAL for anything but a regular file.
  const int err = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  // Emptied only now, after the check, instead of with O_TRUNC at open, so that nothing is cut
  // before it is known to be a regular file.
  if (err == 0 && ::ftruncate(fd, 0) == 0) g_file = ::fdopen(fd, "w");
  if (g_file) return true;
  error = "cannot open the log file " + path + ": " +
          (err == EINVAL ? std::string("it is not a regular file") : std::strerror(err != 0 ? err : errno));
  // No stream took over the descriptor on this path, so it must be closed here.
  if (fd >= 0) ::close(fd);
  return false;
}

}  // namespace engine
