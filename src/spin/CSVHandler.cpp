/*
 * Queues the rewrite of the spin log as its header line alone and reports the outcome through a
 * callback.
 */
#include "spin/CSVHandler.h"

#include <memory>
#include <utility>

#include "spinlog/SpinLog.h"
#include "storage/WriteQueue.h"

namespace slots {

std::string CSVHandler::getPath() { return spinlog::DefaultPath(); }

bool CSVHandler::SaveToFile(std::function<void(bool)> written) const {
  auto ok = std::make_shared<bool>(false);
  // The result is shared because both callbacks may run after this function has returned.
  storage::Writes().Submit([ok, path = getPath()] { *ok = spinlog::WriteHeader(path); },
                           [ok, alive = std::weak_ptr<char>(alive_), written = std::move(written)] {
                             if (written && !alive.expired()) written(*ok);
                           });
  return storage::Writes().threaded() || *ok;  // not read while the writer may set it
}

}  // namespace slots
