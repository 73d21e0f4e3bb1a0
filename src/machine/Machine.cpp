#include "machine/Machine.h"

#include <toml++/toml.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "payout/Payout.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

// Reads one value into its field, or says what type the key needs.
using Reader = std::function<bool(const toml::node&, MachineConfig&)>;
struct Key {
  const char* type;  // for the error text
  Reader read;
};
using Keys = std::map<std::string, Key, std::less<>>;

template <class T>
using Field = std::optional<T> MachineConfig::*;

bool ReadInt(const toml::node& n, std::int32_t& out) {
  const auto* v = n.as_integer();
  if (!v) return false;
  const std::int64_t x = v->get();
  if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(x);
  return true;
}
bool ReadFloat(const toml::node& n, float& out) {
  if (const auto* f = n.as_floating_point()) {
    out = static_cast<float>(f->get());
    return true;
  }
  if (const auto* i = n.as_integer()) {
    out = static_cast<float>(i->get());
    return true;
  }
  return false;
}
template <std::size_t N>
bool ReadInts(const toml::node& n, std::array<std::int32_t, N>& out) {
  const auto* a = n.as_array();
  if (!a || a->size() != N) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (!ReadInt((*a)[i], out[i])) return false;
  return true;
}

template <class Section>
Key Bool(Section MachineConfig::*section, std::optional<bool> Section::*field) {
  return {"a boolean", [=](const toml::node& n, MachineConfig& c) {
            const auto* v = n.as_boolean();
            if (!v) return false;
            (c.*section).*field = v->get();
            return true;
          }};
}
template <class Section>
Key Int(Section MachineConfig::*section, std::optional<std::int32_t> Section::*field) {
  return {"a 32-bit integer", [=](const toml::node& n, MachineConfig& c) {
            std::int32_t v = 0;
            if (!ReadInt(n, v)) return false;
            (c.*section).*field = v;
            return true;
          }};
}
template <class Section, class F>
Key Float(Section MachineConfig::*section, F Section::*field) {
  return {"a number", [=](const toml::node& n, MachineConfig& c) {
            float v = 0;
            if (!ReadFloat(n, v)) return false;
            (c.*section).*field = v;
            return true;
          }};
}
template <class Section, std::size_t N>
Key Ints(Section MachineConfig::*section, std::optional<std::array<std::int32_t, N>> Section::*field) {
  static const std::string type = "an array of " + std::to_string(N) + " integers";
  return {type.c_str(), [=](const toml::node& n, MachineConfig& c) {
            std::array<std::int32_t, N> v{};
            if (!ReadInts(n, v)) return false;
            (c.*section).*field = v;
            return true;
          }};
}

const Keys& HubKeys() {
  using H = MachineConfig::Hub;
  constexpr auto s = &MachineConfig::hub;
  static const Keys keys{
      {"IsSingleJackpot", Bool(s, &H::IsSingleJackpot)},
      {"IsMultiJackpot", Bool(s, &H::IsMultiJackpot)},
      {"IsLongIcon", Bool(s, &H::IsLongIcon)},
      {"IsIcon_9", Bool(s, &H::IsIcon_9)},
      {"IsIcon_10", Bool(s, &H::IsIcon_10)},
      {"IsScatter", Bool(s, &H::IsScatter)},
      {"ScatterIndex", Int(s, &H::ScatterIndex)},
      {"IsAny", Bool(s, &H::IsAny)},
      {"IsCollection", Bool(s, &H::IsCollection)},
      {"IsStar", Bool(s, &H::IsStar)},
      {"IsFreeMode", Bool(s, &H::IsFreeMode)},
      {"IsCountMode", Bool(s, &H::IsCountMode)},
  };
  return keys;
}

const Keys& PayoutKeys() {
  using P = MachineConfig::PayoutFields;
  constexpr auto s = &MachineConfig::payout;
  static const Keys keys{
      {"JackPot",
       {"a string",
        [](const toml::node& n, MachineConfig& c) {
          const auto* v = n.as_string();
          if (!v) return false;
          c.payout.JackPot = v->get();
          return true;
        }}},
      {"Multiplier", Float(s, &P::Multiplier)},
      {"Progress", Int(s, &P::Progress)},
      {"Rewarded", Bool(s, &P::Rewarded)},
      {"count2", Int(s, &P::count2)},
      {"count3", Ints(s, &P::count3)},
      {"count4", Ints(s, &P::count4)},
      {"count5", Ints(s, &P::count5)},
      {"_countGroup", Ints(s, &P::_countGroup)},
      {"_countCollection", Int(s, &P::_countCollection)},
      {"_LongIconReward", Int(s, &P::LongIconReward_)},
      {"_LongIconRewardCount", Int(s, &P::LongIconRewardCount_)},
      {"_StarCount", Ints(s, &P::StarCount_)},
      {"_IconCount", Ints(s, &P::IconCount_)},
      {"Hits", Int(s, &P::Hits)},
  };
  return keys;
}

const Keys& SpinBtnKeys() {
  using B = MachineConfig::SpinBtnFields;
  constexpr auto s = &MachineConfig::spinBtn;
  static const Keys keys{
      {"_spinTime", Float(s, &B::_spinTime)},         {"_reelStopInterval", Float(s, &B::_reelStopInterval)},
      {"_totalBalance", Float(s, &B::_totalBalance)}, {"_freespinCount", Int(s, &B::_freespinCount)},
      {"_betTimes", Int(s, &B::_betTimes)},           {"_winCount", Ints(s, &B::_winCount)},
  };
  return keys;
}

std::string Where(const std::string& path, const toml::source_region& src) {
  return path + ":" + std::to_string(src.begin.line);
}

}  // namespace

MachineLoad LoadMachineFile(const std::string& path) {
  MachineLoad result;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::is_regular_file(status)) {
    const bool absent = !ec || ec == std::errc::no_such_file_or_directory;
    result.error = path + ": " +
                   (std::filesystem::is_directory(status) ? std::string("is a folder, not a machine file")
                    : absent                              ? std::string("no such machine file")
                                                          : "cannot read the machine file: " + ec.message());
    return result;
  }
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    std::ostringstream msg;
    msg << path << ":" << e.source().begin.line << ": " << e.description();
    result.error = msg.str();
    return result;
  }

  MachineConfig config;
  config.name = std::filesystem::path(path).stem().string();
  bool themeSet = false;
  const std::map<std::string, const Keys*, std::less<>> sections{
      {"GameManager", &HubKeys()}, {"Payout", &PayoutKeys()}, {"SpinBtn", &SpinBtnKeys()}};

  for (const auto& [key, node] : root) {
    const std::string name(key.str());
    if (name == "name" || name == "theme") {
      const auto* s = node.as_string();
      if (!s) {
        result.error = Where(path, key.source()) + ": key '" + name + "' must be a string";
        return result;
      }
      if (name == "name") {
        config.name = s->get();
      } else {
        config.theme = s->get();
        themeSet = true;
      }
      continue;
    }
    const auto section = sections.find(name);
    if (section == sections.end() || !node.is_table()) {
      result.error = Where(path, key.source()) +
                     (node.is_table() ? ": unknown table [" + name + "]" : ": unknown key '" + name + "'");
      return result;
    }
    for (const auto& [field, value] : *node.as_table()) {
      const std::string fieldName(field.str());
      const auto k = section->second->find(fieldName);
      if (k == section->second->end()) {
        result.error = Where(path, field.source()) + ": unknown key '" + fieldName + "' in [" + name + "]";
        return result;
      }
      if (!k->second.read(value, config)) {
        result.error = Where(path, field.source()) + ": key '" + fieldName + "' in [" + name + "] must be " +
                       k->second.type;
        return result;
      }
    }
  }
  if (!themeSet) config.theme = config.name;
  result.config = std::move(config);
  return result;
}

void Apply(const MachineConfig& config, GameManager& hub) {
  const auto& h = config.hub;
  auto set = [](auto& field, const auto& value) {
    if (value) field = *value;
  };
  set(hub.IsSingleJackpot, h.IsSingleJackpot);
  set(hub.IsMultiJackpot, h.IsMultiJackpot);
  set(hub.IsLongIcon, h.IsLongIcon);
  set(hub.IsIcon_9, h.IsIcon_9);
  set(hub.IsIcon_10, h.IsIcon_10);
  set(hub.IsScatter, h.IsScatter);
  set(hub.ScatterIndex, h.ScatterIndex);
  set(hub.IsAny, h.IsAny);
  set(hub.IsCollection, h.IsCollection);
  set(hub.IsStar, h.IsStar);
  set(hub.IsFreeMode, h.IsFreeMode);
  set(hub.IsCountMode, h.IsCountMode);
}

void Apply(const MachineConfig& config, Payout& payout) {
  const auto& p = config.payout;
  auto set = [](auto& field, const auto& value) {
    if (value) field = *value;
  };
  set(payout.JackPot, p.JackPot);
  set(payout.Multiplier, p.Multiplier);
  set(payout.Progress, p.Progress);
  set(payout.Rewarded, p.Rewarded);
  set(payout.count2, p.count2);
  set(payout.count3, p.count3);
  set(payout.count4, p.count4);
  set(payout.count5, p.count5);
  set(payout._countGroup, p._countGroup);
  set(payout._countCollection, p._countCollection);
  set(payout.LongIconReward_, p.LongIconReward_);
  set(payout.LongIconRewardCount_, p.LongIconRewardCount_);
  set(payout.StarCount_, p.StarCount_);
  set(payout.IconCount_, p.IconCount_);
  set(payout.Hits, p.Hits);
}

}  // namespace slots
