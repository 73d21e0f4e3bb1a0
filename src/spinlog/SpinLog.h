// The spin log: one row per settled spin with the running return to player, and its
// comma-separated file. The game's spin controller and the tools fill and write the rows through
// this one module, so a simulated log has exactly the game's lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Jackpot.h"
#include "core/Round.h"

namespace slots::spinlog {

inline constexpr std::string_view kHeader = "No,Bet,Payout,RTP(Till now)";

// One row. The texts are kept as small codes, not strings, so that a full log of a million rows
// stays compact and filling a row never allocates.
struct Odds {
  using Jackpot = core::Jackpot;
  // "Free Spin:  <count>", "Rewarded", or no text.
  struct FreeSpinNote {
    enum class Kind : std::uint8_t { None, FreeSpin, Rewarded };
    Kind kind = Kind::None;
    std::int32_t count = 0;
  };

  std::int64_t payout = 0;  // paid in full, past the int range too
  std::int32_t bet = 0;
  float rtp = 0;
  float mp = 0;
  Jackpot jackpot = Jackpot::None;
  FreeSpinNote freespin;

  [[nodiscard]] std::string_view jackpotText() const noexcept { return core::JackpotName(jackpot); }
  // The free-spin note as text; the count in plain decimal.
  [[nodiscard]] std::string freespinText() const;
};

// The rows. The full capacity is reserved once and never constructed up front: memory in use
// grows with the rows written, and writing a row never allocates.
class OddsLog {
 public:
  static constexpr std::size_t kRows = 1'000'000;
  OddsLog() { rows_.reserve(kRows); }
  // The row at i, created (with the rows before it) if not yet written; null past the end.
  [[nodiscard]] Odds* Row(std::size_t i);
  // Rows created so far (written completely or in part).
  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  [[nodiscard]] std::size_t capacity() const noexcept { return rows_.capacity(); }
  [[nodiscard]] const Odds& operator[](std::size_t i) const noexcept { return rows_[i]; }
  [[nodiscard]] std::span<const Odds> rows() const noexcept { return rows_; }

 private:
  std::vector<Odds> rows_;
};

// The shown totals a row's return to player is worked from: whole chips, added exactly. A free
// spin charges nothing; the first one of an account that has bet nothing makes the total bet 1,
// so that the return is defined.
struct RunningReturn {
  std::int64_t won = 0;
  std::int64_t bets = 0;

  void Charge(bool free, std::int32_t stake) noexcept {
    if (!free)
      bets += stake;
    else if (bets == 0)
      bets = 1;
  }
  void Credit(std::int64_t payout) noexcept { won += payout; }
  // Total won over total bet, as shown (core::ReturnToPlayer).
  [[nodiscard]] float rtp() const noexcept { return core::ReturnToPlayer(won, bets); }
};

// The first half of a row, written when its spin is charged: a free spin notes the free spins
// that were left before it.
void NoteCharge(Odds& row, bool free, std::int32_t freeLeftBefore) noexcept;

// What a settled spin puts into the rest of its row.
struct Settled {
  std::int32_t bet = 0;
  std::int64_t payout = 0;
  float rtp = 0;
  float mp = 0;  // the spin's multiplier sum
  core::Jackpot jackpot = core::Jackpot::None;
  bool rewarded = false;  // the long icon's reward paid on this spin
  bool scatter = false;   // the machine awards free spins: no "Rewarded" note
};

// The second half, written when the spin has settled.
void NoteSettled(Odds& row, const Settled& spin) noexcept;

// The log's file in the data folder the application reports.
[[nodiscard]] std::string DefaultPath();

// Writes the header and the first `rows` rows of `log` (at most kRows; rows not yet created are
// written empty) to `path`, replacing it atomically, with numbers in the invariant culture.
// False, with a warning naming the path and the reason, when it could not be written; the file
// is then left as it was. The game's own file sets a link or a pipe at path aside; a path a user
// named (followLinks, simulate --log) is written through a link, and to a device in place.
bool Write(const std::string& path, const OddsLog& log, std::size_t rows, bool followLinks = false);
// The same from a copy of the rows (the game hands one to its writer).
bool Write(const std::string& path, std::span<const Odds> log, std::size_t rows, bool followLinks = false);
// The header alone, which empties the log file.
bool WriteHeader(const std::string& path);

}  // namespace slots::spinlog
