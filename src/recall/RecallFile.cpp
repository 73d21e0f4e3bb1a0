#include "recall/RecallFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "recall/RecallFormat.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/SetAside.h"

namespace slots::recall {

std::string RecallPath(const std::string& dir, std::string_view machine) {
  return files::In(dir, files::RecallFile(machine));
}

RecallRead ReadRecall(const std::string& path, std::string_view machine, bool setAside) {
  RecallRead out;
  // Read one byte more than the largest file, so an oversized one is seen without reading it all;
  // a pipe or a folder in its place is refused at once, never waited on.
  storage::FileRead read = storage::ReadFileBounded(path, kMaxFileSize);
  if (read.missing) return out;  // no spin recorded yet
  if (!read.error.empty()) {
    out.error = read.error;
    return out;  // something is there but cannot be read now: leave it where it is
  }
  const std::vector<std::uint8_t>& bytes = read.bytes;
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
  if (setAside) {
    std::string why;
    if (auto aside = storage::SetAside(path, why))
      out.asideAs = *aside;
    else
      out.error += "; it could not be set aside: " + why;
  }
  return out;
}

bool WriteRecall(const std::string& path, std::string_view machine, std::span<const SpinRecord> records,
                 std::string& error) {
  if (!ValidMachineName(machine)) {
    error.assign(1, '"').append(machine).append("\" cannot name a recall file");
    return false;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (auto why = ValidateRecord(records[i])) {
      error = "record " + std::to_string(i + 1) + " is invalid: " + *why;
      return false;
    }
  }
  return storage::WriteFileAtomically(path, EncodeRecall(machine, records), error);
}

}  // namespace slots::recall
