/*
 * Checks a spin log against a replay of the game's running totals, and simulates a machine to get
 * the band an observed return is compared with. ReadSpinLog treats two kinds of trouble
 * differently: a line that does not parse ends the read with an error and no summary, while a row
 * that parses but disagrees with the replay is only counted. The replay begins at the caller's
 * starting totals and the summary's own sums begin at zero, so rtp() speaks for the logged rows
 * alone. MachineBand does not use the reader; its caller passes the number of paid spins.
 */
#include "sim/Audit.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Jackpot.h"
#include "core/Round.h"
#include "sim/Simulate.h"

namespace slots::sim {

// A log with only free rows has no stake and gives 0 here, even when those rows paid out.
double LogSummary::rtp() const noexcept {
  return totalBet > 0 ? static_cast<double>(totalWon) / static_cast<double>(totalBet) : 0.0;
}

// Free rows count in the divisor here, whereas rtp() divides by the stakes of paid rows only.
double LogSummary::hitRate() const noexcept {
  return rows ? static_cast<double>(hits) / static_cast<double>(rows) : 0.0;
}

namespace {

// At 25 chips per unit of bet, 85,899,345 gives 2,147,483,625, just under the 32-bit limit of
// 2,147,483,647; one more would pass it.
constexpr std::int32_t kMaxBet = 85'899'345;  // largest bet per line whose stake fits 32 bits
// A payout is paid in 64 bits; totals are kept below 2^62 so that no sum of a row overflows.
constexpr std::int64_t kMaxTotal = std::int64_t{1} << 62;
constexpr std::int64_t kMaxPayout = kMaxTotal;

// The number must fill the whole field: "12x", " 12" and "+12" are refused, as is a value beyond
// 64 bits. "-5" parses, so callers check the sign.
bool ParseInt(std::string_view s, std::int64_t& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

// Fixed notation stops at the "e" of "1e3", which then fails the end check. from_chars accepts
// "inf" and "nan", hence the test for a finite value.
bool ParseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out, std::chars_format::fixed);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// "95.12%", also with a space (plain, no-break or narrow no-break) before the sign.
bool ParsePercent(std::string_view s, double& out) {
  if (s.empty() || s.back() != '%') return false;
  s.remove_suffix(1);
  for (;;) {
    if (!s.empty() && s.back() == ' ')
      s.remove_suffix(1);
    else if (s.size() >= 2 && s.substr(s.size() - 2) == "\xC2\xA0")
      s.remove_suffix(2);
    else if (s.size() >= 3 && s.substr(s.size() - 3) == "\xE2\x80\xAF")
      s.remove_suffix(3);
    else
      break;
  }
  return ParseDouble(s, out);
}

// The jackpot's place among the four (Mini 0 .. Collosal 3), -1 for none; ok is false for a
// text that names none of them.
std::int32_t JackpotOf(std::string_view s, bool& ok) {
  core::Jackpot j = core::Jackpot::None;
  ok = core::ParseJackpot(s, j);
  return ok ? core::JackpotIndex(j) : -1;
}

}  // namespace

// The upper bound also keeps std::llround in ReadSpinLog within 64 bits.
bool ValidStart(double total) noexcept { return std::isfinite(total) && total >= 0.0 && total <= 0x1p62; }

LogReadResult ReadSpinLog(std::istream& in, const std::string& fileName, const LogStart& start) {
  LogReadResult result;
  // Each early return goes through here, so the caller gets either a summary or an error, not
  // both.
  auto fail = [&](std::uint64_t line, const std::string& what) {
    result.summary.reset();
    result.error = fileName + ":" + std::to_string(line) + ": " + what;
    return result;
  };
  std::string text;
  std::uint64_t lineNo = 1;
  if (!std::getline(in, text))
    return fail(1, "empty file: expected the header \"" + std::string(kLogHeader) + "\"");
  // getline removes only the line feed, so a file with CRLF line ends leaves a carriage return on
  // each line.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (text != kLogHeader) return fail(1, "expected the header \"" + std::string(kLogHeader) + "\"");

  if (!ValidStart(start.won) || !ValidStart(start.bets))
    return fail(1, "the starting totals must be finite numbers of chips, not negative");

  LogSummary s;
  std::map<std::int32_t, std::uint64_t> betCounts;
  // The game's shown totals are whole chips added exactly; replay them the same way.
  std::int64_t won = std::llround(start.won), bets = std::llround(start.bets);
  while (std::getline(in, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // An empty line in the middle of the log does not stop here: it splits into one empty field
    // and is refused below.
    if (text.empty() && in.peek() == std::char_traits<char>::eof()) break;  // final line end
    // The fields are views into text and hold only until the next getline overwrites it.
    std::vector<std::string_view> f;
    std::string_view rest = text;
    for (;;) {
      const auto comma = rest.find(',');
      f.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (f.size() != 7)
      return fail(lineNo, "expected 7 comma-separated fields, found " + std::to_string(f.size()));
    std::int64_t no = 0, bet = 0, payout = 0;
    double rtpPercent = 0, mp = 0;
    if (!ParseInt(f[0], no) || no < 0) return fail(lineNo, "field 1 (row number) is not a whole number");
    if (!ParseInt(f[1], bet) || bet < 1 || bet > kMaxBet)
      return fail(lineNo,
                  "field 2 (bet per line) is not a whole number from 1 to " + std::to_string(kMaxBet));
    if (!ParseInt(f[2], payout) || payout < 0 || payout > kMaxPayout)
      return fail(lineNo, "field 3 (payout) is not a whole number of chips");
    if (!ParsePercent(f[3], rtpPercent))
      return fail(lineNo, "field 4 (running RTP) is not a percentage like 95.12%");
    if (!ParseDouble(f[4], mp)) return fail(lineNo, "field 5 (multiplier) is not a number like 12.500");
    const bool isFree = f[5].rfind("Free Spin:", 0) == 0;
    if (!isFree && !f[5].empty() && f[5] != "Rewarded")
      return fail(lineNo, "field 6 is neither empty, \"Rewarded\" nor \"Free Spin:  N\"");
    bool jackpotOk = true;
    const std::int32_t jackpot = JackpotOf(f[6], jackpotOk);
    if (!jackpotOk)
      return fail(lineNo, "field 7 is not a jackpot name (Mini, Mega, Monster, Collosal) or empty");

    const auto stake = static_cast<std::int32_t>(bet) * 25;
    // A row is counted once however many of its figures disagree.
    bool flagged = false;
    auto inconsistent = [&](const std::string& what) {
      if (std::exchange(flagged, true)) return;
      // Only the first disagreeing row leaves its line and message; later ones just raise the
      // count.
      if (s.inconsistentRows++ == 0) {
        s.firstInconsistentLine = lineNo;
        s.firstInconsistency = what;
      }
    };
    // s.rows is raised at the end of the loop, so the first row must be numbered 0.
    if (static_cast<std::uint64_t>(no) != s.rows)
      inconsistent("row number " + std::to_string(no) + ", expected " + std::to_string(s.rows));

    if (isFree) {
      ++s.freeRows;
      // The 1 stays in the replayed total: a first paid row with a stake of 25 then brings bets to
      // 26. s.totalBet is not touched.
      if (bets == 0) bets = 1;  // the game's rule, so that its RTP is defined
    } else {
      ++s.paidRows;
      s.totalBet += stake;
      bets += stake;
      ++betCounts[static_cast<std::int32_t>(bet)];
    }
    // Subtracting from the limit keeps the test itself from overflowing, since payout is at most
    // kMaxTotal.
    if (won > kMaxTotal - payout || s.totalWon > kMaxTotal - payout)
      return fail(lineNo, "the total won passes " + std::to_string(kMaxTotal) + " chips");
    won += payout;
    const float rtp = core::ReturnToPlayer(won, bets);
    // Two decimals allow an error of 0.005: a replayed 95.1234 matches a written 95.12 (0.0034
    // off) but not 95.13 (0.0066 off). The tiny extra terms absorb floating-point noise.
    const double shown = static_cast<double>(rtp) * 100.0;
    // The column holds the game's value rounded to two decimals. A replay whose totals left
    // the finite range can match no written figure.
    if (!std::isfinite(shown) || !(std::fabs(rtpPercent - shown) <= 0.005 + 1e-9 * std::fabs(shown) + 1e-9))
      inconsistent("running RTP " + std::string(f[3]) +
                   " does not follow from the rows so far (expected about " +
                   std::to_string(std::round(shown * 100.0) / 100.0).substr(0, 12) + "%)");

    // Rows flagged as inconsistent are still counted and added to the totals.
    ++s.rows;
    s.totalWon += payout;
    if (payout >= 1) ++s.hits;
    if (jackpot >= 0) ++s.jackpots[static_cast<std::size_t>(jackpot)];
  }
  // getline ends the loop alike at the end of the file and on a failed read; only bad() tells them
  // apart.
  if (in.bad()) return fail(lineNo, "read error");
  std::uint64_t best = 0;
  for (const auto& [b, n] : betCounts)
    if (n > best) {
      // The map runs from the smallest bet up and only a larger count replaces the best, so a tie
      // goes to the smaller bet. Without paid rows commonBet stays 0.
      best = n;
      s.commonBet = b;
    }
  result.summary = s;
  return result;
}

RtpBand MachineBand(const Configure& configure, std::int32_t bet, std::uint64_t paidSpins,
                    std::uint64_t simSpins, std::uint64_t seed, unsigned threads) {
  RunOptions o;
  o.spins = simSpins;
  o.bet = bet;
  o.seed = seed;
  o.threads = threads;
  const Stats st = Simulate(configure, o);
  RtpBand b;
  b.mean = st.rtp();
  b.trialSd = st.trialSd();
  b.simSpins = st.spins();
  b.simPaid = st.paidSpins();
  // Observed minus simulated mean has variance sd²/paid + sd²/simPaid.
  double var = 0;
  // A count of zero drops its term instead of dividing by zero. With 10,000 paid spins and
  // 1,000,000 simulated ones var is 0.000101; a trialSd of 10 then gives a half width of about
  // 0.259.
  if (paidSpins > 0) var += 1.0 / static_cast<double>(paidSpins);
  if (b.simPaid > 0) var += 1.0 / static_cast<double>(b.simPaid);
  const double half = kZ99 * b.trialSd * std::sqrt(var);
  b.low = b.mean - half;
  b.high = b.mean + half;
  return b;
}

}  // namespace slots::sim
