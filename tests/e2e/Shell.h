// Runs a shell command in a test's folder and collects what the real binaries print, for the
// tests that drive `slots` and `slots-cli` from outside.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace slots::e2e {

struct ShellResult {
  int status = -1;  // the exit status, or -1 when the command did not exit normally
  std::string out, err;
};

[[nodiscard]] inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `command` through the shell from `dir`, its output caught in files there. A game started
// without --data-dir keeps its files in `dir` too, never in the user's own data folder.
[[nodiscard]] inline ShellResult RunShell(const std::filesystem::path& dir, const std::string& command) {
  const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  const std::string line = "cd '" + dir.string() + "' && export XDG_DATA_HOME='" +
                           (dir / "user-data").string() + "' && " + command + " >'" + out.string() + "' 2>'" +
                           err.string() + "'";
  const int raw = std::system(line.c_str());
  ShellResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

[[nodiscard]] inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace slots::e2e
