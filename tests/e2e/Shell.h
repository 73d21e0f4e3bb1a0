// Runs a shell command and collects what the real binaries print, for every test that drives
// `slots`, `slots-cli` or `slots-art` from outside. What the command prints is caught in a
// folder of its own, removed afterwards, so the test's folders hold only what the binaries wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace slots::e2e {

struct ShellResult {
  int status = -1;  // the exit status, or -1 when the command did not exit normally
  std::string out, err;
};

struct ShellOptions {
  std::string input;        // the command's standard input (empty: none, as from /dev/null)
  bool errIntoOut = false;  // standard error into out, in the order printed; err stays empty
};

[[nodiscard]] inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `command` (a pipeline or a list as well) through the shell from `dir`, or from the
// test's own folder when `dir` is empty. A game started without --data-dir keeps its files in
// `dir` too (or with the caught output, removed), never in the user's own data folder.
[[nodiscard]] inline ShellResult RunShell(const std::filesystem::path& dir, const std::string& command,
                                          const ShellOptions& options = {}) {
  namespace fs = std::filesystem;
  ShellResult r;
  std::string pattern = (fs::temp_directory_path() / "slots-shell-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    r.err = "cannot make a folder for the command's output";
    return r;
  }
  const fs::path io = pattern, in = io / "stdin", out = io / "stdout", err = io / "stderr";
  std::ofstream(in, std::ios::binary) << options.input;
  const fs::path userData = (dir.empty() ? io : dir) / "user-data";
  const std::string line = (dir.empty() ? std::string() : "cd '" + dir.string() + "' && ") +
                           "export XDG_DATA_HOME='" + userData.string() + "' && { " + command + "\n} <'" +
                           in.string() + "' >'" + out.string() + "' 2>" +
                           (options.errIntoOut ? std::string("&1") : "'" + err.string() + "'");
  const int raw = std::system(line.c_str());
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  std::error_code ec;
  fs::remove_all(io, ec);
  return r;
}

[[nodiscard]] inline ShellResult RunShell(const std::string& command, const ShellOptions& options = {}) {
  return RunShell(std::filesystem::path(), command, options);
}

[[nodiscard]] inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace slots::e2e
