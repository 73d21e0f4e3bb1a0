// A machine's configuration flags, as the scene hub carries them: which pay tables it uses and
// which features it plays.
#pragma once

#include <cstdint>

namespace slots::core {

struct MachineFlags {
  bool IsSingleJackpot = false;
  bool IsMultiJackpot = false;
  bool IsLongIcon = false;
  bool IsIcon_9 = false;
  bool IsIcon_10 = false;
  bool IsScatter = false;
  std::int32_t ScatterIndex = 0;  // symbol code counted as scatter
  bool IsAny = false;
  bool IsCollection = false;
  bool IsStar = false;
  bool IsFreeMode = false;
  bool IsCountMode = false;
};

}  // namespace slots::core
