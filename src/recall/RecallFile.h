// A machine's recall file in a data folder: where it is, reading it (a damaged file is renamed
// aside so it can be looked at later and never stops play) and replacing it atomically.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "recall/SpinRecord.h"

namespace slots::recall {

// DIR/recall-MACHINE.bin.
[[nodiscard]] std::string RecallPath(const std::string& dir, std::string_view machine);

struct RecallRead {
  RecallLog log;        // the records read; empty for a missing or damaged file
  std::string error;    // why the file could not be read; empty when it was (or is missing)
  std::string asideAs;  // where a damaged file was moved; empty when it stayed
};

// Reads the file at path, written for `machine`. A file that cannot be decoded, or that belongs
// to another machine, is renamed to path.damaged-<UTC time> when setAside is true.
[[nodiscard]] RecallRead ReadRecall(const std::string& path, std::string_view machine, bool setAside);

// Replaces the file with these records (newest first); false with the reason in error, and the
// old file untouched, when a record is invalid or the file cannot be written.
[[nodiscard]] bool WriteRecall(const std::string& path, std::string_view machine,
                               std::span<const SpinRecord> records, std::string& error);

}  // namespace slots::recall
