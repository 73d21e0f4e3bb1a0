// libFuzzer target for machine files: any text is either refused with a reason naming the file
// or read as a machine whose values apply to a hub and an evaluator. Undefined behaviour in the
// TOML parser shows under UndefinedBehaviorSanitizer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/FeatureState.h"
#include "core/MachineFlags.h"
#include "machine/Machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const slots::MachineLoad load = slots::ParseMachineFile(text, "fuzz.toml");
  if (!load.ok()) {
    if (load.error.rfind("fuzz.toml", 0) != 0) std::abort();  // a refusal names the file
    return 0;
  }
  slots::core::MachineFlags hub;
  slots::core::FeatureState payout;
  slots::Apply(*load.config, hub);
  slots::Apply(*load.config, payout);
  return 0;
}
