// The byte format of a machine's recall file, and its reader, which treats the bytes as
// untrusted: a file it accepts decodes to at most RecallLog::kKept valid records.
//
// Layout, little-endian: "SLRC", version u16 (3; 1 and 2 are still read), record count u16,
// machine name (u8 length, then that many bytes of [A-Za-z0-9_-]), the records (kRecordSize bytes
// each, newest first; kRecordSizeV1 in version 1, which lacks the account after the spin, and
// kRecordSizeV2 in version 2, whose payout is an i32 and shown balance an f32), and the CRC-32 of
// every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/MachineName.h"
#include "recall/SpinRecord.h"

namespace slots::recall {

inline constexpr std::uint16_t kFormatVersion = 3;
using core::kMaxMachineName;
inline constexpr std::size_t kRecordSizeV1 = 66;
// Version 2 adds generation u64, level i32, experience i32, balance, total won, total bet i64.
inline constexpr std::size_t kRecordSizeV2 = kRecordSizeV1 + 8 + 4 + 4 + 3 * 8;
// Version 3 holds the payout and the shown balance as i64 whole chips.
inline constexpr std::size_t kRecordSize = kRecordSizeV2 + 4 + 4;
// The record size of a file version (1 to kFormatVersion).
[[nodiscard]] constexpr std::size_t RecordSize(std::uint16_t version) noexcept {
  return version == 1 ? kRecordSizeV1 : version == 2 ? kRecordSizeV2 : kRecordSize;
}
// The largest file the format can produce; a reader reads no more than this.
inline constexpr std::size_t kMaxFileSize =
    4 + 2 + 2 + 1 + kMaxMachineName + RecallLog::kKept * kRecordSize + 4;

// A machine name the file can hold (core/MachineName.h).
using core::ValidMachineName;
// Why a record cannot have come from a spin; nullopt when it could.
[[nodiscard]] std::optional<std::string> ValidateRecord(const SpinRecord& r);

struct RecallData {
  std::string machine;
  std::vector<SpinRecord> records;  // newest first
};

// The file's bytes; the records beyond kKept are not written.
[[nodiscard]] std::vector<std::uint8_t> EncodeRecall(std::string_view machine,
                                                     std::span<const SpinRecord> records,
                                                     std::uint16_t version = kFormatVersion);

struct RecallDecode {
  std::optional<RecallData> data;  // set when the bytes are a whole, valid recall file
  std::string error;               // why not, with the byte offset where it was found
};
[[nodiscard]] RecallDecode DecodeRecall(std::span<const std::uint8_t> bytes);

[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace slots::recall
