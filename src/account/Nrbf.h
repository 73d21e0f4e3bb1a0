// The save file's byte format: the binary object format (MS-NRBF) of the graph
// Game { Level lv } with Level's nine fields. Writes exactly the records of the platform's
// serializer; reads any stream of that shape, treating the bytes as untrusted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account/Level.h"

namespace slots::detail {

// The nine stored fields of a Level, in declaration order.
struct StoredLevel {
  std::int32_t lv_current = 0;
  std::int32_t exp_current = 0;
  float balance = 0;
  float totalWon = 0;
  float betsCount = 0;
  float exp_percent = 0;
  std::array<std::int32_t, Level::kTableSize> exp_limit{};
  std::array<float, Level::kTableSize> totalWon_limit{};
  float mul = 0;

  friend bool operator==(const StoredLevel&, const StoredLevel&) = default;
};

inline constexpr std::string_view kAssemblyName =
    "slots, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Longest string (library, class or member name) a reader accepts.
inline constexpr std::size_t kMaxStringLength = 4096;

[[nodiscard]] StoredLevel ToStored(const Level& lv) noexcept;
[[nodiscard]] Level FromStored(const StoredLevel& s) noexcept;

// Why a record is not one the game can write (lv_current outside 0..50, experience outside the
// table, a float that is not finite, level tables other than the game's); nullopt when it is.
// The writer, the reader and slots-cli all check with this, so they accept the same records.
[[nodiscard]] std::optional<std::string> ValidateStored(const StoredLevel& s);

[[nodiscard]] std::vector<std::uint8_t> EncodeSave(const StoredLevel& s,
                                                   std::string_view assemblyName = kAssemblyName);

struct DecodeResult {
  std::optional<StoredLevel> level;  // set when the bytes are a valid saved Game
  std::string error;                 // why not, with the byte offset where it was found
};
[[nodiscard]] DecodeResult DecodeSave(std::span<const std::uint8_t> bytes);

}  // namespace slots::detail
