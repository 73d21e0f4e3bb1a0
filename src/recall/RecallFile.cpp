#include "recall/RecallFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "account/AtomicFile.h"
#include "recall/RecallFormat.h"

namespace slots::recall {
namespace {

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames path to a name of its own, so the next write cannot replace it; the new name, or
// empty when the rename failed (the reason goes to error).
std::string MoveAside(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::string aside = path + ".damaged-" + TimeStamp();
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = path + ".damaged-" + TimeStamp() + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error += "; it could not be set aside: " + ec.message();
    return {};
  }
  return aside;
}

}  // namespace

std::string RecallPath(const std::string& dir, std::string_view machine) {
  return dir + "/recall-" + std::string(machine) + ".bin";
}

RecallRead ReadRecall(const std::string& path, std::string_view machine, bool setAside) {
  namespace fs = std::filesystem;
  RecallRead out;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    std::error_code ec;
    if (!fs::exists(path, ec) && !ec) return out;  // no spin recorded yet
    out.error = "cannot open " + path + ": " + std::strerror(err);
    return out;  // something is there but cannot be read now: leave it where it is
  }
  // Read one byte more than the largest file, so an oversized one is seen without reading it all.
  std::vector<std::uint8_t> bytes(kMaxFileSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  in.close();

  RecallDecode decoded;
  if (bytes.size() > kMaxFileSize)
    decoded.error =
        "recall file: larger than the " + std::to_string(kMaxFileSize) + " bytes the format allows";
  else
    decoded = DecodeRecall(bytes);
  if (decoded.data && decoded.data->machine == machine) {
    out.log = RecallLog(std::move(decoded.data->records));
    return out;
  }
  if (decoded.data)
    decoded.error = "recall file: written for the machine \"" + decoded.data->machine + "\", not \"" +
                    std::string(machine) + "\"";
  out.error = path + ": " + decoded.error;
  if (setAside) out.asideAs = MoveAside(path, out.error);
  return out;
}

bool WriteRecall(const std::string& path, std::string_view machine, std::span<const SpinRecord> records,
                 std::string& error) {
  if (!ValidMachineName(machine)) {
    error = "\"" + std::string(machine) + "\" cannot name a recall file";
    return false;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (auto why = ValidateRecord(records[i])) {
      error = "record " + std::to_string(i + 1) + " is invalid: " + *why;
      return false;
    }
  }
  return detail::WriteFileAtomically(path, EncodeRecall(machine, records), error);
}

}  // namespace slots::recall
