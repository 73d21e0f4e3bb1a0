// The header-only spin log writer of a machine scene: bound to a button, it replaces the spin
// log file with its header line, which empties the log.
#pragma once

#include <string>

#include "engine/Object.h"

namespace slots {

class CSVHandler : public engine::Component {
 public:
  // Writes the header line alone to getPath(), atomically; false (with a debug line) when the
  // file could not be written.
  bool SaveToFile() const;
  [[nodiscard]] static std::string getPath();
};

}  // namespace slots
