// Machine files: a machine's hub flags and per-machine scene fields, read from TOML, checked
// key by key, and applied to the scene's components.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Fields.h"

namespace slots {

struct MachineConfig {
  std::string name;   // top-level `name`, else the file's stem: the machine's scene
  std::string theme;  // top-level `theme`, else the name: its artwork and music
  // How the selection and the about screen present it (top-level keys).
  std::string title;                  // `title`, else the name
  std::string tagline;                // `tagline`, else none
  std::string spoken;                 // `spoken`: the title as a screen reader says it, else the name
  std::optional<std::int32_t> order;  // `order`: its place in the selection, before those without
  std::optional<double> rtp;          // `rtp`: its long-run return to player, for the about screen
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
// The same for a file's text already read; path names it in the errors and gives the default name.
[[nodiscard]] MachineLoad ParseMachineFile(std::string_view source, const std::string& path);

// The file's flags onto a hub (or any flags), its evaluator fields onto an evaluator's state.
void Apply(const MachineConfig& config, core::MachineFlags& hub);
void Apply(const MachineConfig& config, core::FeatureState& payout);

}  // namespace slots
