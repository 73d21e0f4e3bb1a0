// Machine files: a machine's hub flags and per-machine scene fields, read from TOML, checked
// key by key, and applied to the scene's components.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Fields.h"

namespace slots {

struct MachineConfig {
  std::string name;   // top-level `name`, else the file's stem
  std::string theme;  // top-level `theme`, else the name
  // [GameManager] and [Payout]: the fields of the core's tables; only the keys a file sets are
  // applied.
  core::FlagPatch hub;
  core::StatePatch payout;
  // [SpinBtn] scene fields; the scene builder copies them into the spin controller.
  struct SpinBtnFields {
    float _spinTime = 4.0f;
    float _reelStopInterval = 0.5f;
    std::optional<float> _totalBalance;
    std::optional<std::int32_t> _freespinCount;
    std::optional<std::int32_t> _betTimes;
    std::optional<std::array<std::int32_t, 3>> _winCount;
  } spinBtn;
};

// Either a configuration or an error text naming the file, the line and the key.
struct MachineLoad {
  std::optional<MachineConfig> config;
  std::string error;
  [[nodiscard]] bool ok() const noexcept { return config.has_value(); }
};

[[nodiscard]] MachineLoad LoadMachineFile(const std::string& path);

// The file's flags onto a hub (or any flags), its evaluator fields onto an evaluator's state.
void Apply(const MachineConfig& config, core::MachineFlags& hub);
void Apply(const MachineConfig& config, core::FeatureState& payout);

}  // namespace slots
