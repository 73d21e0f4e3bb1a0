// Screen capture into "Screenshot_yyyyMMddHHmmss.png" (local time) in the persistent data directory.
#pragma once

#include <ctime>
#include <string>

#include "engine/Object.h"

namespace slots {

class ScreenShot : public engine::Component {
 public:
  // Asks for a capture of the next rendered frame; returns the full path of the file.
  static std::string Screenshot();
  // The file name for a local time: "Screenshot_" + yyyyMMddHHmmss (24-hour clock) + ".png".
  [[nodiscard]] static std::string FileName(const std::tm& localTime);
};

}  // namespace slots
