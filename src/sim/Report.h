// Text and JSON forms of the figures of a simulation and of a log audit.
#pragma once

#include <string>
#include <vector>

#include "sim/Audit.h"
#include "sim/Stats.h"

namespace slots::sim {

struct SimReport {
  std::string machine;
  std::int32_t bet = 0;
  double seconds = 0;
  const Stats* stats = nullptr;
  std::vector<double> threadRates;  // spins per second of each worker; empty when not measured
};
[[nodiscard]] std::string ToJson(const SimReport& r);
[[nodiscard]] std::string ToText(const SimReport& r);

struct AuditReport {
  std::string file, machine;
  const LogSummary* log = nullptr;
  const RtpBand* band = nullptr;  // null when there are no paid rows to judge
  bool insideBand = false;
};
[[nodiscard]] std::string ToJson(const AuditReport& r);
[[nodiscard]] std::string ToText(const AuditReport& r);

}  // namespace slots::sim
