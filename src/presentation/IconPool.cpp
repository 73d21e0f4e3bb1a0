/*
 * Withdraws the shared pointer on destruction, unless a newer pool has taken it.
 */
#include "presentation/IconPool.h"

namespace slots {

IconPool::~IconPool() {
  if (instance == this) instance = nullptr;
}

void IconPool::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace slots
