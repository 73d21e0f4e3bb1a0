// The header-only spin log writer of a machine scene: bound to a button, it replaces the spin
// log file with its header line, which empties the log.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"

namespace slots {

class CSVHandler : public engine::Component {
 public:
  // Writes the header line alone to getPath(), atomically, through the writer: written is told
  // whether it was written, on the frame's thread and only while this scene is there. False
  // (with a debug line) when the file is known not to have been written by the time it returns.
  bool SaveToFile(std::function<void(bool)> written = {}) const;
  [[nodiscard]] static std::string getPath();

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace slots
