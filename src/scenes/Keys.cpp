#include "scenes/Keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace slots {
namespace {

bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsMachine(std::string_view scene) { return scene == "Evening" || scene == "Night" || scene == "DayRPG"; }

using Binding = std::pair<std::string_view, std::string_view>;  // key, object
constexpr std::array kStart{Binding{"Return", "Play"}, Binding{"Space", "Play"}, Binding{"A", "About"}};
constexpr std::array kSelect{Binding{"1", "Evening"}, Binding{"2", "Night"}, Binding{"3", "DayRPG"},
                             Binding{"Escape", "Back"}, Binding{"Backspace", "Back"}};
constexpr std::array kAbout{Binding{"Escape", "Back"}, Binding{"Backspace", "Back"},
                            Binding{"Return", "Back"}};
// Digits and Backspace edit the bet in a machine, so neither is bound here.
constexpr std::array kMachine{Binding{"Space", "Spin"}, Binding{"Return", "Spin"}, Binding{"Escape", "Back"},
                              Binding{"S", "Sound"},    Binding{"M", "Sound"},     Binding{"V", "Video"},
                              Binding{"P", "Paytable"}, Binding{"E", "Export"},    Binding{"C", "ClearLog"},
                              Binding{"H", "History"}};

template <std::size_t N>
std::string Lookup(const std::array<Binding, N>& table, std::string_view key) {
  for (const auto& [k, object] : table)
    if (SameKey(k, key)) return std::string(object);
  return {};
}

}  // namespace

std::string KeyTarget(std::string_view scene, std::string_view key) {
  if (scene == "Start") return Lookup(kStart, key);
  if (scene == "GameSelect") return Lookup(kSelect, key);
  if (scene == "About") return Lookup(kAbout, key);
  if (IsMachine(scene)) return Lookup(kMachine, key);
  return {};
}

}  // namespace slots
