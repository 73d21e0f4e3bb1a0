// Text and JSON forms of the figures of a simulation and of a log audit.
#pragma once

#include <string>
#include <vector>

#include "sim/Audit.h"
#include "sim/ParSheet.h"
#include "sim/Sources.h"
#include "sim/Stats.h"

namespace slots::sim {

// How a run was played: what a part of a run spread over hosts must share with the others.
struct RunInfo {
  std::uint64_t seed = 1, spins = 0;
  unsigned threads = 1, shard = 0, shards = 1;
  bool operator==(const RunInfo&) const = default;
};

struct SimReport {
  std::string machine;
  std::int32_t bet = 0;
  double seconds = 0;
  const Stats* stats = nullptr;
  std::vector<double> threadRates;     // spins per second of each worker; empty when not measured
  const SourceTable* table = nullptr;  // the machine's ways to win; null: no sources shown
  RunInfo run{};
  const char* vectorUnit = nullptr;  // the vector unit the run played with; null: not told
};
// One JSON object: the figures, the sources, the convergence and, under "tally", "table" and
// "run", the raw sums a merge adds up.
[[nodiscard]] std::string ToJson(const SimReport& r);
[[nodiscard]] std::string ToText(const SimReport& r);
// The par sheet as a table (comma-separated, one header row), and as one HTML page with its
// plots drawn in inline SVG: nothing is fetched.
[[nodiscard]] std::string ToCsv(const SimReport& r);
[[nodiscard]] std::string ToHtml(const SimReport& r);

// A part read back from its JSON object: its machine, bet, run, table and raw sums.
struct Part {
  std::string machine;
  std::int32_t bet = 0;
  RunInfo run{};
  SourceTable table;
  Tally tally;
};
// False, with the reason, for text that is no part written by ToJson.
[[nodiscard]] bool ParsePart(const std::string& json, Part& out, std::string& error);
// The parts of one run merged: every shard of the same machine, bet, seed, spins, threads and
// shard count, each once, with the spins its streams play. The result has the run's figures as
// one run on shards x threads threads gives them. False, with the reason, for parts that do not
// belong together.
[[nodiscard]] bool MergeParts(const std::vector<Part>& parts, Part& out, std::string& error);

struct AuditReport {
  std::string file, machine;
  const LogSummary* log = nullptr;
  const RtpBand* band = nullptr;  // null when there are no paid rows to judge
  bool insideBand = false;
};
[[nodiscard]] std::string ToJson(const AuditReport& r);
[[nodiscard]] std::string ToText(const AuditReport& r);

}  // namespace slots::sim
