/*
 * Turns the account's exact numbers into a checksummed record and back, and picks which stored
 * copy a start uses. EncodeSide and DecodeSide must handle the fields in the same order, since the
 * record holds no field names. ChooseAccount takes the decoded record and relies on SaveAgrees to
 * tell whether it still belongs to the save.
 */
#include "account/AccountSide.h"

#include <array>

#include "account/Level.h"

namespace slots {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'S', 'L', 'A', 'C'};
constexpr std::uint16_t kVersion = 1;
// 58 bytes in all; DecodeSide accepts no other length, so a new field also needs a new kVersion.
constexpr std::size_t kSize = 4 + 2 + 8 + 4 + 4 + 8 * 3 + 8 + 4;

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) noexcept {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

void Le(std::vector<std::uint8_t>& out, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Moves at past the value and checks no bounds: the caller must have compared the size first.
std::uint64_t ReadLe(std::span<const std::uint8_t> b, std::size_t& at, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[at++]) << (8 * i);
  return v;
}

}  // namespace

ExactAccount ExactOf(const Level& lv, std::uint64_t generation) noexcept {
  return {generation, lv.lv_current, lv.exp_current, lv.Balance(), lv.TotalWon(), lv.BetsCount()};
}

bool SaveAgrees(const Level& saved, const ExactAccount& exact) noexcept {
  // Rounding the exact side makes the two comparable: 16,777,217 chips become 16777216.0f, and a
  // save holding that float agrees.
  return saved.lv_current == exact.level && saved.exp_current == exact.exp &&
         saved.balance == static_cast<float>(exact.balance) &&
         saved.totalWon == static_cast<float>(exact.totalWon) &&
         saved.betsCount == static_cast<float>(exact.bets);
}

std::vector<std::uint8_t> EncodeSide(const SideFile& side) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  out.reserve(kSize);
  const ExactAccount& a = side.account;
  Le(out, kVersion, 2);
  Le(out, a.generation, 8);
  Le(out, static_cast<std::uint32_t>(a.level), 4);
  Le(out, static_cast<std::uint32_t>(a.exp), 4);
  Le(out, static_cast<std::uint64_t>(a.balance), 8);
  Le(out, static_cast<std::uint64_t>(a.totalWon), 8);
  Le(out, static_cast<std::uint64_t>(a.bets), 8);
  Le(out, side.shown, 8);
  // The checksum is computed before Le appends it, so it covers the first 54 bytes.
  Le(out, Checksum(out), 4);
  return out;
}

std::optional<SideFile> DecodeSide(std::span<const std::uint8_t> bytes, std::string& error) {
  // Six bytes are the magic and the version, enough to name a foreign version before the full
  // length is checked.
  if (bytes.size() < 6 || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    error = "not an account side file";
    return std::nullopt;
  }
  std::size_t at = 4;
  const auto version = ReadLe(bytes, at, 2);
  if (version != kVersion) {
    error = "side file version " + std::to_string(version) + " is not one this game reads";
    return std::nullopt;
  }
  if (bytes.size() != kSize) {
    error = "side file: " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(kSize);
    return std::nullopt;
  }
  // A second cursor, so that at stays on the first field after the version.
  std::size_t crcAt = kSize - 4;
  if (ReadLe(bytes, crcAt, 4) != Checksum(bytes.first(kSize - 4))) {
    error = "side file: bad checksum";
    return std::nullopt;
  }
  SideFile s;
  ExactAccount& a = s.account;
  a.generation = ReadLe(bytes, at, 8);
  a.level = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLe(bytes, at, 4)));
  a.exp = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLe(bytes, at, 4)));
  a.balance = static_cast<std::int64_t>(ReadLe(bytes, at, 8));
  a.totalWon = static_cast<std::int64_t>(ReadLe(bytes, at, 8));
  a.bets = static_cast<std::int64_t>(ReadLe(bytes, at, 8));
  s.shown = ReadLe(bytes, at, 8);
  return s;
}

Chosen ChooseAccount(const Level& saved, const std::optional<SideFile>& side,
                     const std::optional<ExactAccount>& newestRow) noexcept {
  Chosen c;
  const std::uint64_t sideGen = side ? side->account.generation : 0;
  if (side && SaveAgrees(saved, side->account)) {
    c = {AccountSource::Side, side->account};
  } else {
    c = {AccountSource::Save, ExactOf(saved, sideGen)};
  }
  // Strictly newer: with a side file of generation 7, a row of 7 loses and a row of 8 wins.
  // Without a side file the save counts as 0, so a row from 1 up wins.
  if (newestRow && newestRow->generation > c.account.generation) c = {AccountSource::Recall, *newestRow};
  return c;
}

}  // namespace slots
