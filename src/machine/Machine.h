// Machine files: a machine's hub flags and per-machine scene fields, read from TOML, checked
// key by key, and applied to the scene's components.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace slots {

class GameManager;
class Payout;

struct MachineConfig {
  std::string name;   // top-level `name`, else the file's stem
  std::string theme;  // top-level `theme`, else the name
  // [GameManager]: only the keys a file sets are applied.
  struct Hub {
    std::optional<bool> IsSingleJackpot, IsMultiJackpot, IsLongIcon, IsIcon_9, IsIcon_10, IsScatter;
    std::optional<std::int32_t> ScatterIndex;
    std::optional<bool> IsAny, IsCollection, IsStar, IsFreeMode, IsCountMode;
  } hub;
  // [Payout] scene fields.
  struct PayoutFields {
    std::optional<std::string> JackPot;
    std::optional<float> Multiplier;
    std::optional<std::int32_t> Progress;
    std::optional<bool> Rewarded;
    std::optional<std::int32_t> count2;
    std::optional<std::array<std::int32_t, 11>> count3, count4, count5;
    std::optional<std::array<std::int32_t, 3>> _countGroup;
    std::optional<std::int32_t> _countCollection;
    std::optional<std::int32_t> LongIconReward_, LongIconRewardCount_;
    std::optional<std::array<std::int32_t, 7>> StarCount_;
    std::optional<std::array<std::int32_t, 6>> IconCount_;
    std::optional<std::int32_t> Hits;
  } payout;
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

void Apply(const MachineConfig& config, GameManager& hub);
void Apply(const MachineConfig& config, Payout& payout);

}  // namespace slots
