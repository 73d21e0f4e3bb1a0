// libFuzzer target for the spin-log reader of `slots-cli audit`: any text is either refused with
// a reason naming the file and line, or read as a summary whose sums hold together.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sim/Audit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const slots::sim::LogReadResult r = slots::sim::ReadSpinLog(in, "log.csv");
  if (!r.summary) {
    if (r.error.rfind("log.csv:", 0) != 0) std::abort();  // a refusal names the file and line
    return 0;
  }
  const slots::sim::LogSummary& s = *r.summary;
  if (s.paidRows + s.freeRows != s.rows || s.inconsistentRows > s.rows || s.hits > s.rows) std::abort();
  if ((s.inconsistentRows == 0) != (s.firstInconsistentLine == 0)) std::abort();
  std::uint64_t jackpots = 0;
  for (const auto j : s.jackpots) jackpots += j;
  if (jackpots > s.rows) std::abort();
  (void)s.rtp();
  (void)s.hitRate();
  return 0;
}
