/*
 * Fills the rows of the spin log and turns them into comma-separated text. A row is written in two
 * steps, NoteCharge when the spin is charged and NoteSettled once its result is known, and the
 * second may replace the note left by the first. Both file writers go through Replace, which
 * passes text pieces on to the atomic storage writer and logs a warning on failure.
 */
#include "spinlog/SpinLog.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"

namespace slots::spinlog {
namespace {

// Replaces path through the storage writer; `lines` hands each piece of the file to `put`,
// which returns false once a write failed.
using Put = std::function<bool(std::string_view)>;
bool Replace(const std::string& path, const std::function<bool(const Put&)>& lines,
             bool followLinks = false) {
  std::string error;
  const bool written = storage::WriteStreamAtomically(
      path,
      [&lines](const storage::Append& append) {
        // Views the text as bytes without copying it, so a piece has to stay valid only until
        // append returns.
        return lines([&append](std::string_view piece) {
          return append(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        });
      },
      error, followLinks ? storage::Links::Follow : storage::Links::SetAside);
  if (!written) engine::Debug::Warn("Spin log not written to " + path + ": " + error);
  return written;
}

}  // namespace

std::string Odds::freespinText() const {
  switch (freespin.kind) {
    case FreeSpinNote::Kind::FreeSpin:
      return "Free Spin:  " + std::to_string(freespin.count);
    case FreeSpinNote::Kind::Rewarded:
      return "Rewarded";
    case FreeSpinNote::Kind::None:
      break;
  }
  return {};
}

Odds* OddsLog::Row(std::size_t i) {
  if (i >= kRows) return nullptr;
  // Skipped indexes get default rows: asking for row 3 of an empty log creates rows 0 to 3. An
  // existing row is returned as it stands, so repeated calls for one spin reach the same data.
  if (i >= rows_.size()) rows_.resize(i + 1);  // within the reserved capacity: no allocation
  return &rows_[i];
}

void NoteCharge(Odds& row, bool free, std::int32_t freeLeftBefore) noexcept {
  // A paid spin leaves the note as it was, which is None in a fresh row.
  if (free) row.freespin = {Odds::FreeSpinNote::Kind::FreeSpin, freeLeftBefore};
}

void NoteSettled(Odds& row, const Settled& spin) noexcept {
  // Takes the place of a free-spin note from NoteCharge; without a reward, or on a scatter
  // machine, that note stays.
  if (!spin.scatter && spin.rewarded) row.freespin = {Odds::FreeSpinNote::Kind::Rewarded, 0};
  row.bet = spin.bet;
  row.payout = spin.payout;
  row.rtp = spin.rtp;
  row.mp = spin.mp;
  row.jackpot = spin.jackpot;
}

std::string DefaultPath() { return files::In(engine::Application::dataPath(), files::kSpinLogFile); }

bool Write(const std::string& path, const OddsLog& log, std::size_t rows, bool followLinks) {
  return Write(path, log.rows(), rows, followLinks);
}

bool Write(const std::string& path, std::span<const Odds> log, std::size_t rows, bool followLinks) {
  rows = std::min(rows, OddsLog::kRows);
  return Replace(
      path,
      [&](const Put& put) {
        const engine::Culture& inv = engine::Culture::Invariant();
        // Lines are gathered into pieces of about 64 KiB: few writes, and a million rows never sit in
        // memory as one text.
        std::string piece;
        piece.reserve(1 << 16);
        piece.append(kHeader).push_back('\n');
        const Odds empty{};
        for (std::size_t i = 0; i < rows; ++i) {
          // The count asked for decides the number of lines, not the log's size: 5 rows from a log
          // of 3 end with two default ones.
          const Odds& r = i < log.size() ? log[i] : empty;
          piece.append(inv.Int(static_cast<long long>(i))).push_back(',');
          piece.append(inv.Int(r.bet)).push_back(',');
          piece.append(inv.Int(r.payout)).push_back(',');
          piece.append(inv.P2(static_cast<double>(r.rtp))).push_back(',');
          piece.append(inv.F3(static_cast<double>(r.mp))).push_back(',');
          piece.append(r.freespinText()).push_back(',');
          piece.append(r.jackpotText()).push_back('\n');
          // Checked after each row, at 65536 - 256 = 65280 bytes, so a row of up to 256 bytes
          // still fits the reserved space.
          if (piece.size() >= (1 << 16) - 256) {
            if (!put(piece)) return false;
            piece.clear();
          }
        }
        // Sends what is left since the last full piece; with zero rows that is the header line
        // alone.
        return put(piece);
      },
      followLinks);
}

bool WriteHeader(const std::string& path) {
  return Replace(path, [](const Put& put) { return put(kHeader) && put("\n"); });
}

}  // namespace slots::spinlog
