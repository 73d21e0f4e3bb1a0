/*
 * Builds a free name beside the file from the current UTC second, then renames the file to it.
 */
#include "storage/SetAside.h"

#include <ctime>
#include <filesystem>

namespace slots::storage {
namespace {

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

std::optional<std::string> SetAside(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const std::string base = path + ".damaged-" + TimeStamp();
  std::string aside = base;
  std::error_code ec;
  // Two calls within one second share a stamp, and rename would silently replace the earlier copy,
  // so a suffix counts up from 2.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  return aside;
}

}  // namespace slots::storage
