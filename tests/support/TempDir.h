// A test's scratch folder: a new, empty folder of its own under the system's temporary folder
// (TMPDIR), removed with everything in it when the object goes, even what a test left read-only.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace slots::testing {

class TempDir {
 public:
  // The folder's name starts with "slots-" and `label`; any '/' in `label` (a parameterised
  // case's name) becomes '-', so the folder is one level deep and goes whole.
  explicit TempDir(std::string_view label = "test") {
    std::string name = "slots-" + std::string(label);
    for (char& c : name)
      if (c == '/' || c == '\\') c = '-';
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder: " + pattern);
    path_ = pattern;
  }
  // Only the process that made the folder removes it: a forked child leaves it to its parent.
  ~TempDir() {
    if (::getpid() == owner_) Remove(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  operator const std::filesystem::path&() const noexcept { return path_; }
  [[nodiscard]] std::string string() const { return path_.string(); }
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

  // Empties the folder and keeps it, for a case that starts over within one test.
  void Clear() {
    Remove(path_);
    std::filesystem::create_directories(path_);
  }

 private:
  static void Writable(const std::filesystem::path& p) noexcept {
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(p, ec);
    if (ec || !std::filesystem::is_directory(st)) return;
    std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
      Writable(it->path());
  }
  static void Remove(const std::filesystem::path& p) noexcept {
    Writable(p);
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }

  std::filesystem::path path_;
  pid_t owner_ = ::getpid();
};

}  // namespace slots::testing
