/*
 * Converts a machine's spin records to bytes and back. The layout is little-endian: a fixed
 * header, the machine name, records of one size per version, and a CRC-32 of all that precedes it.
 * Reader checks no bounds, so DecodeRecall settles the version, count, name length and total size
 * before it reads a record. ValidateRecord holds the rules for a record's content; DecodeRecall
 * applies it to each record, while EncodeRecall leaves that to its caller.
 */
#include "recall/RecallFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Bits.h"
#include "base/Chips.h"
#include "core/Symbols.h"

namespace slots::recall {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'S', 'L', 'R', 'C'};
constexpr std::size_t kHeaderFixed = 4 + 2 + 2 + 1;  // magic, version, count, name length
// Over 25 lines this is a stake of 2,147,483,625, just below the 32-bit limit of 2,147,483,647; a
// bet one higher would pass it.
constexpr std::int32_t kMaxBet = 85'899'345;         // the largest bet whose stake fits 32 bits
// Year 10000 and its mirror: a time outside is no clock's reading.
constexpr std::int64_t kMaxSeconds = 253'402'300'800;
// The index in this table is the byte stored in the file, so the order is part of the format:
// moving a name would change what existing files say.
constexpr std::array<std::string_view, 5> kJackpots{"", "Mini", "Mega", "Monster", "Collosal"};

int JackpotCode(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kJackpots.size(); ++i)
    if (kJackpots[i] == name) return static_cast<int>(i);
  return -1;
}

// Appends fields with the lowest byte first, whatever the byte order of the host. Floats are
// stored by their bit pattern, so they come back exactly.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { Le(v, 2); }
  void U32(std::uint32_t v) { Le(v, 4); }
  void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
  void I64(std::int64_t v) { Le(static_cast<std::uint64_t>(v), 8); }
  void F32(float v) { Le(base::BitCast<std::uint32_t>(v), 4); }

 private:
  // The value 0x0102 with n = 2 appends 02 and then 01.
  void Le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

// Reads fixed-size fields from a span whose length the caller has already checked.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> b, std::size_t at) : b_(b), at_(at) {}
  std::uint8_t U8() { return b_[at_++]; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Le(4))); }
  std::int64_t I64() { return static_cast<std::int64_t>(Le(8)); }
  float F32() { return base::BitCast<float>(static_cast<std::uint32_t>(Le(4))); }
  [[nodiscard]] std::size_t at() const noexcept { return at_; }

 private:
  std::uint64_t Le(int n) {
    std::uint64_t v = 0;
    // The byte is widened before the shift: as a plain int it could not be shifted by the 32 to 56
    // bits that an 8-byte field needs.
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b_[at_++]) << (8 * i);
    return v;
  }
  std::span<const std::uint8_t> b_;
  std::size_t at_;
};

std::string At(std::size_t offset, const std::string& why) {
  return "recall file: " + why + " at byte " + std::to_string(offset);
}

}  // namespace

// Returns the first rule the record breaks, or nullopt when it may be stored. WriteRecall and
// DecodeRecall both use it, so a tightened rule also makes existing files with such records
// unreadable.
std::optional<std::string> ValidateRecord(const SpinRecord& r) {
  if (r.playedAt <= -kMaxSeconds || r.playedAt >= kMaxSeconds) return "the time played is out of range";
  if (r.bet < 1 || r.bet > kMaxBet) return "the bet per line " + std::to_string(r.bet) + " is out of range";
  // A paid spin is 0 of 0, and a free spin counts from 1 up to its total: 3 of 10 passes, 0 of 10
  // and 11 of 10 do not.
  if (r.freeSpin < 0 || (r.freeSpin == 0 && r.freeSpins != 0) || (r.freeSpin > 0 && r.freeSpins < r.freeSpin))
    return "free spin " + std::to_string(r.freeSpin) + " of " + std::to_string(r.freeSpins) +
           " is impossible";
  for (std::size_t i = 0; i < r.cells.size(); ++i)
    if (!core::IsSymbolCode(r.cells[i]))
      return "cell " + std::to_string(i + 1) + " holds " + std::to_string(r.cells[i]) + ", not a symbol code";
  if (r.lines >> 25 != 0) return "a pay line above 24 is marked";
  if (r.lines == 0 ? r.hits != 0 : (r.hits < 2 || r.hits > 5))
    return "winning lines of " + std::to_string(r.hits) + " cells are impossible";
  if (r.payout < 0) return "the payout is negative";
  if (JackpotCode(r.jackpot) < 0) return "\"" + r.jackpot + "\" is not a jackpot";
  for (std::int32_t c : r.before.collected)
    if (c < 0) return "a collection sum is negative";
  if (r.before.progress < 0) return "the long icon progress is negative";
  const ExactAccount& a = r.account;
  if (a.level < 0 || a.exp < 0 || a.totalWon < 0 || a.bets < 0)
    return "the account after the spin is negative";
  return std::nullopt;
}

// Input over the limits is cut, not refused: surplus records are dropped from the end, where the
// oldest are, and a long name is shortened. This keeps the header within the upper limits that
// DecodeRecall enforces.
std::vector<std::uint8_t> EncodeRecall(std::string_view machine, std::span<const SpinRecord> records,
                                       std::uint16_t version) {
  const std::size_t recordSize = RecordSize(version);
  if (records.size() > RecallLog::kKept) records = records.first(RecallLog::kKept);
  if (machine.size() > kMaxMachineName) machine = machine.substr(0, kMaxMachineName);
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderFixed + machine.size() + records.size() * recordSize + 4);
  Writer w(out);
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  w.U16(version);
  w.U16(static_cast<std::uint16_t>(records.size()));
  w.U8(static_cast<std::uint8_t>(machine.size()));
  out.insert(out.end(), machine.begin(), machine.end());
  for (const SpinRecord& r : records) {
    w.I64(r.playedAt);
    w.I32(r.bet);
    w.I32(r.freeSpin);
    w.I32(r.freeSpins);
    for (std::int32_t c : r.cells) w.U8(static_cast<std::uint8_t>(c));
    w.U32(r.lines);
    w.U8(static_cast<std::uint8_t>(r.hits));
    // Versions 1 and 2 hold what their fields can (an older game's files, for tests).
    if (version >= 3)
      w.I64(r.payout);
    else
      w.I32(static_cast<std::int32_t>(
          std::min<std::int64_t>(r.payout, std::numeric_limits<std::int32_t>::max())));
    const int jackpot = JackpotCode(r.jackpot);
    // A name outside the table is written as code 0, since the -1 of JackpotCode would become 255
    // in a byte.
    w.U8(static_cast<std::uint8_t>(jackpot < 0 ? 0 : jackpot));
    if (version >= 3)
      w.I64(r.balance);
    else
      w.F32(static_cast<float>(r.balance));
    // Collection is bit 0 and the long icon bit 1; both together give 3, the highest value
    // DecodeRecall accepts.
    w.U8(static_cast<std::uint8_t>((r.before.collection ? 1 : 0) | (r.before.longIcon ? 2 : 0)));
    for (std::int32_t c : r.before.collected) w.I32(c);
    w.I32(r.before.progress);
    // Version 1 has no account block. What is written per version must add up to
    // RecordSize(version), from which DecodeRecall works out the expected file length.
    if (version == 1) continue;
    w.I64(static_cast<std::int64_t>(r.account.generation));
    w.I32(r.account.level);
    w.I32(r.account.exp);
    w.I64(r.account.balance);
    w.I64(r.account.totalWon);
    w.I64(r.account.bets);
  }
  // The checksum is computed before its own four bytes are appended, so it covers the header, the
  // name and the records.
  w.U32(Crc32(out));
  return out;
}

// On failure `data` stays empty and `error` gives the reason with a byte offset; records decoded
// before the bad one are not handed out.
RecallDecode DecodeRecall(std::span<const std::uint8_t> bytes) {
  RecallDecode result;
  if (bytes.size() < kHeaderFixed) {
    result.error = At(bytes.size(), "truncated: " + std::to_string(bytes.size()) + " bytes, no whole header");
    return result;
  }
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    result.error = At(0, "not a recall file (bad magic)");
    return result;
  }
  Reader in(bytes, 4);
  const std::uint16_t version = in.U16();
  if (version < 1 || version > kFormatVersion) {
    result.error = At(4, "version " + std::to_string(version) + " is not one this game reads (1 to " +
                             std::to_string(kFormatVersion) + ")");
    return result;
  }
  // The version has to be in range before it selects a record size.
  const std::size_t recordSize = RecordSize(version);
  const std::uint16_t count = in.U16();
  if (count > RecallLog::kKept) {
    result.error = At(6, std::to_string(count) + " records, more than the " +
                             std::to_string(RecallLog::kKept) + " a machine keeps");
    return result;
  }
  const std::size_t nameLength = in.U8();
  if (nameLength == 0 || nameLength > kMaxMachineName) {
    result.error = At(8, "a machine name of " + std::to_string(nameLength) + " bytes");
    return result;
  }
  // The size must match exactly. A 5-byte name without records takes 9 + 5 + 0 + 4 = 18 bytes; 17
  // is reported as truncated and 19 as trailing bytes.
  const std::size_t expected = kHeaderFixed + nameLength + count * recordSize + 4;
  if (bytes.size() != expected) {
    result.error =
        At(std::min(bytes.size(), expected),
           (bytes.size() < expected ? "truncated: " : "trailing bytes: ") + std::to_string(bytes.size()) +
               " bytes where " + std::to_string(count) + " records take " + std::to_string(expected));
    return result;
  }
  // In that 18-byte file the checksum starts at byte 14 and covers bytes 0 to 13. It is compared
  // before the name and records are interpreted.
  const std::size_t crcAt = expected - 4;
  const std::uint32_t stored = Reader(bytes, crcAt).U32();
  if (stored != Crc32(bytes.first(crcAt))) {
    result.error = At(crcAt, "bad checksum: the content was changed or damaged");
    return result;
  }
  RecallData data;
  data.machine.assign(reinterpret_cast<const char*>(bytes.data()) + kHeaderFixed, nameLength);
  if (!ValidMachineName(data.machine)) {
    result.error =
        At(kHeaderFixed, "the machine name holds a character other than letters, digits, '_', '-'");
    return result;
  }
  Reader r(bytes, kHeaderFixed + nameLength);
  for (std::size_t i = 0; i < count; ++i) {
    // Errors in a record point at its first byte, not at the field that is wrong.
    const std::size_t start = r.at();
    SpinRecord s;
    // The fields must be read in the very order EncodeRecall writes them, as nothing in the file
    // marks where one ends.
    s.playedAt = r.I64();
    s.bet = r.I32();
    s.freeSpin = r.I32();
    s.freeSpins = r.I32();
    for (auto& c : s.cells) c = r.U8();
    s.lines = r.U32();
    s.hits = r.U8();
    s.payout = version >= 3 ? r.I64() : r.I32();
    const std::uint8_t jackpot = r.U8();
    float floatBalance = 0;
    if (version >= 3)
      s.balance = r.I64();
    else
      floatBalance = r.F32();
    const std::uint8_t flags = r.U8();
    for (auto& c : s.before.collected) c = r.I32();
    s.before.progress = r.I32();
    if (version >= 2) {
      s.account.generation = static_cast<std::uint64_t>(r.I64());
      s.account.level = r.I32();
      s.account.exp = r.I32();
      s.account.balance = r.I64();
      s.account.totalWon = r.I64();
      s.account.bets = r.I64();
    }
    // This must come before the code is used as an index into kJackpots below.
    if (jackpot >= kJackpots.size()) {
      result.error =
          At(start, "record " + std::to_string(i + 1) + ": jackpot code " + std::to_string(jackpot));
      return result;
    }
    if (flags > 3) {
      result.error = At(start, "record " + std::to_string(i + 1) + ": unknown feature flags");
      return result;
    }
    if (version < 3) {
      // NaN and infinity have no whole number of chips, so they are refused before WholeChips gets
      // the value.
      if (!std::isfinite(floatBalance)) {
        result.error = At(start, "record " + std::to_string(i + 1) + ": the balance is not a number");
        return result;
      }
      s.balance = base::WholeChips(floatBalance);
    }
    s.jackpot = std::string(kJackpots[jackpot]);
    s.before.collection = (flags & 1) != 0;
    s.before.longIcon = (flags & 2) != 0;
    if (auto why = ValidateRecord(s)) {
      result.error = At(start, "record " + std::to_string(i + 1) + ": " + *why);
      return result;
    }
    data.records.push_back(std::move(s));
  }
  result.data = std::move(data);
  return result;
}

// CRC-32 (IEEE 802.3, reflected, as zip and PNG use). Written here rather than taken from zlib
// so that the browser build, which can fetch no zlib port, reads and writes the same files.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) noexcept {
  // Built at compile time: entry n is the effect of the byte n on the checksum, which lets the
  // loop below take a byte per step instead of a bit.
  static constexpr auto kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // A set low bit is shifted out and folds in the polynomial. For n = 128, seven shifts leave
      // 1 and the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starting with all bits set makes leading zero bytes count; from 0 they would leave the value
  // at 0. For empty input the final inversion gives 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace slots::recall
