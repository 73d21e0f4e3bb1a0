// The account as exact numbers, and the small side file beside the save that holds what the
// save's format cannot: the exact balance and totals and the generation of the commit that wrote
// them. The newest of the save, the side file and the newest recalled spin is the account a
// start takes (ChooseAccount).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "account/ExactAccount.h"

namespace slots {

class Level;

struct SideFile {
  ExactAccount account;
  std::uint64_t shown = 0;  // the generation of the last spin whose reels stopped on screen
  friend bool operator==(const SideFile&, const SideFile&) = default;
};

// The account of a Level as its exact numbers.
[[nodiscard]] ExactAccount ExactOf(const Level& lv, std::uint64_t generation) noexcept;
// Whether a save's level agrees with exact values: the same level and experience, and each float
// is float(exact).
[[nodiscard]] bool SaveAgrees(const Level& saved, const ExactAccount& exact) noexcept;

// Layout, little-endian: "SLAC", version u16 (1), generation u64, level i32, experience i32,
// balance i64, total won i64, total bet i64, shown generation u64, then a checksum u32 of every
// byte before it.
[[nodiscard]] std::vector<std::uint8_t> EncodeSide(const SideFile& side);
// The side file, or nullopt (with why in error) for bytes that are not a whole one.
[[nodiscard]] std::optional<SideFile> DecodeSide(std::span<const std::uint8_t> bytes, std::string& error);

// Where the account a start takes came from.
enum class AccountSource { Save, Side, Recall };

struct Chosen {
  AccountSource source = AccountSource::Save;
  ExactAccount account;  // for Save: the save's values and the side file's generation (or 0)
};

// The rule. The commit of a spin writes, in this order, its recall row (the account after it,
// with generation G), the save, and the side file (G). So:
//  1. The side file counts only while the save agrees with it (SaveAgrees); then it gives the
//     save's exact values and G. A save that disagrees was written after the side file (a crash
//     between the two, or a tool that writes only the save): the save stands, with the side
//     file's generation, and is newer than every row of that generation or older.
//  2. A recalled row newer than that (a crash between its write and the save's) wins.
// Without a side file and a row the save stands alone.
[[nodiscard]] Chosen ChooseAccount(const Level& saved, const std::optional<SideFile>& side,
                                   const std::optional<ExactAccount>& newestRow) noexcept;

}  // namespace slots

namespace slots {

// The newest spin the recall holds, with the account after it; what a start needs to know of it.
struct RecordedSpin {
  ExactAccount account;
  std::string machine;
  std::int64_t stake = 0;  // 0 for a free spin
  std::int64_t payout = 0;
};

}  // namespace slots
