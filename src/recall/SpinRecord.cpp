/*
 * Keeps the recalled spins newest first and never longer than kKept, dropping the oldest from the
 * back.
 */
#include "recall/SpinRecord.h"

#include <utility>

namespace slots::recall {

RecallLog::RecallLog(std::vector<SpinRecord> newestFirst) : records_(std::move(newestFirst)) {
  if (records_.size() > kKept) records_.resize(kKept);
}

void RecallLog::Add(SpinRecord r) {
  if (records_.size() == kKept) records_.pop_back();
  records_.insert(records_.begin(), std::move(r));
}

}  // namespace slots::recall
