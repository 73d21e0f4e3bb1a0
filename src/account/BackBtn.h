// The back button of a scene: writes the save file.
#pragma once

#include "engine/Object.h"

namespace slots {

class BackBtn : public engine::Component {
 public:
  void ExitAndSave();
};

}  // namespace slots
